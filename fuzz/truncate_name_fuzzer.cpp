// TruncateName under every kind of code page. Characters are counted here
// without the program's character model (UTF-8 through the C library), and a
// successful truncation must have exactly the limit in characters, keep the
// extension, be a cut of the name, and never split a UTF-8 character.
//
// Input: one byte choosing the code page, four bytes of limit, the name.

#include <clocale>
#include <cstring>
#include <cwchar>
#include <memory>

#include "fuzz_support.h"
#include "output/output.h"
#include "output/report_lines.h"
#include "rewrite/truncate_name.h"

namespace {

// Length of the UTF-8 character at `at`, as the C library decodes it: a
// well-formed sequence, or one byte for anything else.
size_t Utf8CharacterAt(const std::string& text, size_t at) {
  std::mbstate_t state{};
  wchar_t wide;
  size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
  if (length == 0 || length > 4 || static_cast<unsigned long>(wide) > 0x10FFFF) return 1;
  return length;
}

// Character starts of `text`, its end included.
std::vector<size_t> CharacterStarts(const CharModel& model, const std::string& text) {
  std::vector<size_t> starts;
  size_t i = 0;
  while (i < text.size()) {
    const bool lead = model.charSet == CharSet::kDoubleByte && model.leadByte[static_cast<unsigned char>(text[i])];
    if (lead && i + 1 == text.size()) break;  // a lone lead byte ends the text
    starts.push_back(i);
    i += model.charSet == CharSet::kUtf8 ? Utf8CharacterAt(text, i) : lead ? 2 : 1;
  }
  starts.push_back(i);
  return starts;
}

int Characters(const CharModel& model, const std::string& text) {
  return static_cast<int>(CharacterStarts(model, text).size()) - 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const char* kind;
  const CharModel model = ModelOfKind(data[0], &kind);
  int32_t limit;
  std::memcpy(&limit, data + 1, sizeof limit);
  // Mostly limits near name lengths, now and then any 32-bit value.
  if ((data[1] & 0x80) == 0) limit = static_cast<int32_t>(static_cast<uint32_t>(limit) % 300) - 20;
  const std::string source = TextAt(SplitAtZeros(data, size, 5), 0).substr(0, kMaxNameLength);
  const std::string detail = std::string("code page ") + kind + ", limit " + std::to_string(limit) +
                             ", name of " + std::to_string(source.size()) + " bytes";

  static const char kUntouched[] = "untouched";
  std::unique_ptr<char[]> result(new char[kNameBufferSize]);
  std::memset(result.get(), 'Z', kNameBufferSize);
  std::memcpy(result.get(), kUntouched, sizeof kUntouched);
  Output out;
  const bool done = TruncateName(source.c_str(), result.get(), limit, model, out);

  if (limit < 1) {
    Require(!done && out.pending == LineText(LineKind::kTruncationNotPositive),
            "a limit below 1 is refused with its message", detail);
    return 0;
  }
  const int characters = Characters(model, source);
  if (characters <= limit) {
    Require(done && out.pending.empty() && std::memcmp(result.get(), kUntouched, sizeof kUntouched) == 0 &&
                result[sizeof kUntouched] == 'Z',
            "a name short enough passes and leaves the result untouched", detail);
    return 0;
  }
  if (model.charSet == CharSet::kDoubleByte && static_cast<size_t>(characters) != source.size()) {
    Require(!done && out.pending == LineText(LineKind::kMultiByteTruncation),
            "a name with a lead byte is not cut", detail);
    return 0;
  }
  const size_t dot = source.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : source.substr(dot);
  if (limit - Characters(model, extension) <= 0) {
    Require(!done && out.pending == LineText(LineKind::kTooShortName),
            "an extension that leaves no room is refused with its message", detail);
    return 0;
  }
  Require(done && out.pending.empty(), "a name that can be cut is cut without a message", detail);
  Require(std::memchr(result.get(), 0, kNameBufferSize) != nullptr, "the outcome stays within the name buffer", detail);
  const std::string truncated = result.get();
  Require(Characters(model, truncated) == limit, "the truncated name has exactly the limit in characters", detail);
  Require(truncated.size() >= extension.size() &&
              truncated.compare(truncated.size() - extension.size(), extension.size(), extension) == 0,
          "the truncated name keeps the extension", detail);
  const size_t stem = truncated.size() - extension.size();
  Require(source.compare(0, stem, truncated, 0, stem) == 0, "the stem is the start of the name", detail);
  std::vector<size_t> starts = CharacterStarts(model, source);
  bool onStart = false;
  for (size_t start : starts) onStart = onStart || start == stem;
  Require(onStart, "the cut never splits a character", detail);
  return 0;
}
