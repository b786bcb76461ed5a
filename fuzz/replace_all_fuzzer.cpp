// ReplaceAll under every kind of code page, against a plain model of the
// rewrite written with std::string, and the properties the run relies on:
// the outcome fits a name buffer, a text that does not occur leaves the name
// unchanged, no match starts inside a double-byte character.
//
// Input: one byte choosing the code page, then source, search and
// replacement separated by zero bytes.

#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "output/output.h"
#include "output/report_lines.h"
#include "rewrite/replace_all.h"

namespace {

bool IsLead(const CharModel& model, char c) {
  return model.charSet == CharSet::kDoubleByte && model.leadByte[static_cast<unsigned char>(c)];
}

// The positions where a character starts when `text` is read from its start:
// a lead byte takes the byte after it along, unless that is the end.
std::vector<bool> CharacterStarts(const CharModel& model, const std::string& text) {
  std::vector<bool> starts(text.size() + 1, false);
  size_t i = 0;
  while (i < text.size()) {
    starts[i] = true;
    i += IsLead(model, text[i]) && i + 1 < text.size() ? 2 : 1;
  }
  starts[text.size()] = true;
  return starts;
}

bool EndsInsideCharacter(const CharModel& model, const std::string& text) {
  if (text.empty()) return false;
  std::vector<bool> starts = CharacterStarts(model, text);
  return starts[text.size() - 1] && IsLead(model, text.back());
}

// The rewrite as the user sees it: occurrences left to right, each found by
// walking from where the previous one ended, one character at a time.
std::string ExpectedOutcome(const CharModel& model, const std::string& source,
                            const std::string& search, const std::string& replacement) {
  std::string outcome;
  size_t scan = 0, at = 0;
  while (source.size() - at >= search.size()) {
    if (source.compare(at, search.size(), search) == 0) {
      if (at > scan && EndsInsideCharacter(model, outcome)) outcome.pop_back();
      outcome += source.substr(scan, at - scan) + replacement;
      scan = at = at + search.size();
      continue;
    }
    if (IsLead(model, source[at])) {
      if (at + 1 == source.size()) break;
      at += 2;
    } else {
      at += 1;
    }
  }
  return outcome + source.substr(scan);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* kind;
  const CharModel model = ModelOfKind(data[0], &kind);
  std::vector<std::string> texts = SplitAtZeros(data, size, 1);
  // A name from the directory search always fits a name buffer.
  const std::string source = TextAt(texts, 0).substr(0, kMaxNameLength);
  const std::string search = TextAt(texts, 1);
  const std::string replacement = TextAt(texts, 2);
  const std::string detail = std::string("code page ") + kind + ", source of " +
                             std::to_string(source.size()) + " bytes";

  // Exactly a name buffer on the heap, so that the sanitizer sees any byte
  // written past it.
  std::unique_ptr<char[]> result(new char[kNameBufferSize]);
  std::memset(result.get(), 'Z', kNameBufferSize);
  Output out;
  const bool done = ReplaceAll(source.c_str(), result.get(), search.c_str(), replacement.c_str(), model, out);

  if (search.empty()) {
    Require(!done && out.pending == LineText(LineKind::kReplaceStringEmpty) && result[0] == 0,
            "an empty search text is refused with its message", detail);
    return 0;
  }
  const std::string expected = ExpectedOutcome(model, source, search, replacement);
  if (expected.size() > kMaxNameLength) {
    Require(!done && out.pending == LineText(LineKind::kNameTooLong) && result[0] == 0,
            "an outcome longer than a name buffer is refused with its message", detail);
    return 0;
  }
  Require(done && out.pending.empty(), "an outcome that fits is given without a message", detail);
  Require(std::memchr(result.get(), 0, kNameBufferSize) != nullptr, "the outcome stays within the name buffer", detail);
  Require(result.get() == expected, "the outcome is every occurrence replaced, left to right", detail);

  if (source.find(search) == std::string::npos) {
    Require(result.get() == source, "a search text that does not occur leaves the name unchanged", detail);
  }
  // A search text found only inside double-byte characters is not found at all.
  std::vector<bool> starts = CharacterStarts(model, source);
  bool onBoundary = false;
  for (size_t at = source.find(search); at != std::string::npos; at = source.find(search, at + 1)) {
    onBoundary = onBoundary || starts[at];
  }
  if (!onBoundary) {
    Require(result.get() == source, "no match starts inside a double-byte character", detail);
  }
  return 0;
}
