// /X: the reading of its regular expression and text, and the replacement in
// a name, against RE2's own global replace, whose text syntax (\0 to \9,
// \\) is the one /X takes; and the properties the run relies on: one
// refusal line or none, an outcome that fits a name buffer or its message,
// a name without a match unchanged.
//
// Input: regular expression, text and name, separated by zero bytes.

#include <re2/re2.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "output/output.h"
#include "output/report_lines.h"
#include "rewrite/regex_name.h"

namespace {

bool AsItIs(const void*, std::string_view text, std::string& utf8) {
  utf8.assign(text.data(), text.size());
  return true;
}

bool IsRefusal(const std::string& printed) {
  for (LineKind kind : {LineKind::kRegexSingleBytes, LineKind::kRegexNotCompiled, LineKind::kRegexTextBackslash,
                        LineKind::kRegexGroupBeyond}) {
    const char* form = LineText(kind);
    if (LineFitsForm(form, printed.c_str(), printed.size() - 1)) return true;
  }
  return false;
}

// quibr steps past an empty match by one character of its own model, in
// which an encoded surrogate is three bytes of no character; RE2 steps over
// it whole.
bool HoldsEncodedSurrogate(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) == 0xED && static_cast<unsigned char>(text[i + 1]) >= 0xA0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> texts = SplitAtZeros(data, size, 0);
  const std::string pattern = TextAt(texts, 0);
  const std::string text = TextAt(texts, 1);
  const std::string name = TextAt(texts, 2).substr(0, kMaxNameLength);
  const std::string detail = "regular expression of " + std::to_string(pattern.size()) + " bytes, text of " +
                             std::to_string(text.size()) + ", name of " + std::to_string(name.size());

  Utf8Conversion conversion;
  conversion.toUtf8 = AsItIs;
  conversion.fromUtf8 = AsItIs;
  RegexOperation operation;
  Output out;
  if (!PrepareRegexOperation(pattern.c_str(), text.c_str(), conversion, operation, out)) {
    // A line break of the arguments stands in the line as it is.
    bool oneLine = (pattern + text).find('\n') == std::string::npos;
    Require(!out.pending.empty() && out.pending.back() == '\n' &&
                (oneLine ? std::count(out.pending.begin(), out.pending.end(), '\n') == 1 && IsRefusal(out.pending)
                         : out.pending.compare(0, 7, "Error: ") == 0),
            "a /X that cannot be used is refused with one of its lines", detail);
    return 0;
  }
  Require(out.pending.empty(), "a /X that can be used prints nothing", detail);

  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingUTF8);
  options.set_log_errors(false);
  RE2 oracle(pattern, options);
  std::string why;
  Require(oracle.ok() && oracle.CheckRewriteString(text, &why), "RE2 takes what /X takes", detail);

  std::unique_ptr<char[]> result(new char[kNameBufferSize]);
  std::memset(result.get(), 'Z', kNameBufferSize);
  const bool done = RegexReplaceName(name.c_str(), result.get(), operation, out);
  Require(done ? out.pending.empty() : out.pending == LineText(LineKind::kNameTooLong),
          "a name is rewritten, or refused as too long with its message", detail);
  Require(std::memchr(result.get(), 0, kNameBufferSize) != nullptr, "the outcome stays within the name buffer", detail);
  if (!HoldsEncodedSurrogate(name)) {
    std::string expected = name;
    RE2::GlobalReplace(&expected, oracle, text);
    Require(done == (expected.size() <= kMaxNameLength), "an outcome is refused exactly when it is too long", detail);
    Require(!done || result.get() == expected, "the outcome is RE2's global replace", detail);
  }
  if (!RE2::PartialMatch(name, oracle)) {
    Require(done, "a name without a match is never too long", detail);
    Require(result.get() == name, "a name without a match is unchanged", detail);
  }
  return 0;
}
