// Micro-benchmarks of the per-name work of a run: ReplaceAll, TruncateName
// and the directory search's pattern match, on typical and worst-case names.
// Figures are bytes of name per second.

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstring>
#include <string>

#include "output/output.h"
#include "platform/platform_posix.h"
#include "rewrite/char_model.h"
#include "rewrite/replace_all.h"
#include "rewrite/truncate_name.h"

namespace {

const std::string kTypical = "holiday_a_photo_2023_nr_a17.jpg";
// The longest name, all one letter: every byte a match of "a", a near miss
// of "aaaaaaab".
const std::string kLongestSameLetter(kMaxNameLength, 'a');
// The longest name of UTF-8 characters: 86 three-byte ones and ".t".
std::string ThreeByteName() {
  std::string name;
  while (name.size() + 3 <= kMaxNameLength - 2) name += "\xE3\x81\x82";
  return name + ".t";
}
const std::string kThreeByte = ThreeByteName();

void CountBytes(benchmark::State& state, const std::string& name) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * name.size()));
}

void RunReplaceAll(benchmark::State& state, const std::string& name, const char* search,
                   const char* replacement, const CharModel& model) {
  Output out;
  char result[kNameBufferSize];
  for (auto _ : state) {
    bool done = ReplaceAll(name.c_str(), result, search, replacement, model, out);
    benchmark::DoNotOptimize(done);
    benchmark::DoNotOptimize(result);
    out.pending.clear();
  }
  CountBytes(state, name);
}

void BM_ReplaceAll_Typical(benchmark::State& state) {
  RunReplaceAll(state, kTypical, "a", "b", Utf8Model());
}
void BM_ReplaceAll_EveryByteMatches(benchmark::State& state) {
  RunReplaceAll(state, kLongestSameLetter, "a", "b", Utf8Model());
}
void BM_ReplaceAll_NearMissAtEveryByte(benchmark::State& state) {
  RunReplaceAll(state, kLongestSameLetter, "aaaaaaab", "b", Utf8Model());
}
void BM_ReplaceAll_ThreeByteCharacters(benchmark::State& state) {
  RunReplaceAll(state, kThreeByte, "\xE3\x81\x83", "b", Utf8Model());
}
void BM_ReplaceAll_DoubleByteCodePage(benchmark::State& state) {
  RunReplaceAll(state, kLongestSameLetter, "ab", "b", ModelForCodePage(932, nullptr));
}

void RunTruncateName(benchmark::State& state, const std::string& name, int limit,
                     const CharModel& model) {
  Output out;
  char result[kNameBufferSize];
  for (auto _ : state) {
    result[0] = 0;
    bool done = TruncateName(name.c_str(), result, limit, model, out);
    benchmark::DoNotOptimize(done);
    benchmark::DoNotOptimize(result);
    out.pending.clear();
  }
  CountBytes(state, name);
}

void BM_TruncateName_Typical(benchmark::State& state) {
  RunTruncateName(state, kTypical, 12, Utf8Model());
}
void BM_TruncateName_ShortEnough(benchmark::State& state) {
  RunTruncateName(state, kTypical, 40, Utf8Model());
}
void BM_TruncateName_LongestName(benchmark::State& state) {
  RunTruncateName(state, kLongestSameLetter, 12, Utf8Model());
}
void BM_TruncateName_ThreeByteCharacters(benchmark::State& state) {
  RunTruncateName(state, kThreeByte, 12, Utf8Model());
}

// The match runs in the process's locale, as in the tool: argument 0 is the
// C locale, 1 is C.UTF-8 (where the C library may widen the texts first).
void RunMatch(benchmark::State& state, const char* pattern, const std::string& name) {
  const char* locale = state.range(0) == 0 ? "C" : "C.UTF-8";
  if (std::setlocale(LC_CTYPE, locale) == nullptr) {
    state.SkipWithError("locale not available");
    return;
  }
  for (auto _ : state) {
    bool matches = NameMatchesPattern(pattern, name.c_str());
    benchmark::DoNotOptimize(matches);
  }
  std::setlocale(LC_CTYPE, "C");
  CountBytes(state, name);
}

void BM_Match_Star(benchmark::State& state) { RunMatch(state, "*", kTypical); }
void BM_Match_Extension(benchmark::State& state) { RunMatch(state, "*.jpg", kTypical); }
void BM_Match_ManyStarsLongestName(benchmark::State& state) {
  RunMatch(state, "*a*a*a*a*b", kLongestSameLetter);
}

}  // namespace

BENCHMARK(BM_ReplaceAll_Typical);
BENCHMARK(BM_ReplaceAll_EveryByteMatches);
BENCHMARK(BM_ReplaceAll_NearMissAtEveryByte);
BENCHMARK(BM_ReplaceAll_ThreeByteCharacters);
BENCHMARK(BM_ReplaceAll_DoubleByteCodePage);
BENCHMARK(BM_TruncateName_Typical);
BENCHMARK(BM_TruncateName_ShortEnough);
BENCHMARK(BM_TruncateName_LongestName);
BENCHMARK(BM_TruncateName_ThreeByteCharacters);
BENCHMARK(BM_Match_Star)->Arg(0)->Arg(1);
BENCHMARK(BM_Match_Extension)->Arg(0)->Arg(1);
BENCHMARK(BM_Match_ManyStarsLongestName)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
