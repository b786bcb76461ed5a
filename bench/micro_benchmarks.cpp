// Micro-benchmarks of the per-name work of a run: ReplaceAll, TruncateName
// and the directory search's pattern match, on typical and worst-case names
// (figures: bytes of name per second); the sort of a listing's names in byte
// order, and the printing of the report's two commonest lines (figures:
// names or lines per second).

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstring>
#include <string>

#include "entry_names.h"
#include "output/output.h"
#include "platform/platform_posix.h"
#include "rewrite/char_model.h"
#include "rewrite/replace_all.h"
#include "rewrite/truncate_name.h"
#include "run/name_list.h"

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

// 100,000 names of the whole-run benchmark's kind, in the order made.
void BM_NamesInByteOrder(benchmark::State& state) {
  NameList list;
  Random random{1};
  for (int i = 0; i < 100000; ++i) AppendName(list, MakeName(random).c_str(), NameExactness{});
  for (auto _ : state) {
    std::unique_ptr<SortedName[]> sorted = NamesInByteOrder(list);
    benchmark::DoNotOptimize(sorted.get());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * list.count));
  ReleaseNameList(list);
}

// Arg 1: to a terminal, where each field is masked.
void RunPrintLines(benchmark::State& state, const char* format, int fields) {
  Output out;
  out.interactive = state.range(0) == 1;
  out.utf8 = true;
  Random random{1};
  std::string names[64];
  for (std::string& name : names) name = MakeName(random);
  size_t i = 0;
  for (auto _ : state) {
    const std::string& a = names[i++ % 64];
    if (fields == 2) {
      Print(out, format, {Text(a.c_str()), Text(names[i % 64].c_str())});
    } else {
      Print(out, format, {Text(a.c_str())});
    }
    if (out.pending.size() > 60000) out.pending.clear();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
void BM_Print_RenameLine(benchmark::State& state) { RunPrintLines(state, "%s -> %s\n", 2); }
void BM_Print_NotRenamedLine(benchmark::State& state) {
  RunPrintLines(state, "%s does not need to be renamed\n", 1);
}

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

BENCHMARK(BM_NamesInByteOrder);
BENCHMARK(BM_Print_RenameLine)->Arg(0)->Arg(1);
BENCHMARK(BM_Print_NotRenamedLine)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
