/*
 * Runs /X in two stages: preparation converts, compiles and checks the expression and its text
 * once, and each name then goes to UTF-8, through the replacement and back to its own encoding.
 * The strings inside the operation are working space reused by each call, even though it is passed
 * as const, so two threads must not rewrite names with the same operation at once.
 */
#include "rewrite/regex_name.h"

#include <cstring>

#include "output/report_lines.h"
#include "rewrite/char_model.h"

namespace {

// A character takes at most four bytes in UTF-8 and at least one in the
// name's encoding: a longer outcome cannot become a name.
constexpr size_t kUtf8Limit = 4 * kMaxNameLength;

}  // namespace

bool PrepareRegexOperation(const char* pattern, const char* text, const Utf8Conversion& conversion,
                           RegexOperation& operation, Output& out) {
  std::string patternUtf8;
  std::string textUtf8;
  if (!conversion.toUtf8(conversion.context, pattern, patternUtf8) ||
      !conversion.toUtf8(conversion.context, text, textUtf8)) {
    Print(out, LineText(LineKind::kRegexNotText));
    return false;
  }
  // Matching single bytes could cut a UTF-8 character in two, and the outcome might then not
  // convert back.
  if (PatternMatchesSingleBytes(patternUtf8)) {
    Print(out, LineText(LineKind::kRegexSingleBytes), {Text(pattern)});
    return false;
  }
  std::string reason;
  operation.regex = CompileRegex(patternUtf8, reason);
  if (operation.regex == nullptr) {
    Print(out, LineText(LineKind::kRegexNotCompiled), {Text(pattern), Text(reason.c_str())});
    return false;
  }
  if (!ReadRegexText(textUtf8, operation.text)) {
    Print(out, LineText(LineKind::kRegexTextBackslash), {Text(text)});
    return false;
  }
  // This has to wait for the compiled expression, which knows its groups: "\2" with "(a)" asks for
  // group 2 of 1.
  if (operation.text.highestGroup > operation.regex->GroupCount()) {
    Print(out, LineText(LineKind::kRegexGroupBeyond), {Text(text), Number(operation.text.highestGroup)});
    return false;
  }
  // Only the context pointer is copied, so what it points to must outlive the operation.
  operation.conversion = conversion;
  return true;
}

bool RegexReplaceName(const char* source, char* result, const RegexOperation& operation, Output& out) {
  // Every failure below leaves an empty name.
  result[0] = 0;
  const Utf8Conversion& conversion = operation.conversion;
  std::string& utf8 = operation.utf8;
  std::string& replaced = operation.replaced;
  std::string& name = operation.name;
  if (!conversion.toUtf8(conversion.context, source, utf8)) {
    Print(out, LineText(LineKind::kNameNotText));
    return false;
  }
  // This limit, 4 * 259 = 1036 bytes, only bounds the growth in UTF-8; the exact limit is checked
  // after converting back.
  if (!RegexReplaceAll(utf8, *operation.regex, operation.text, kUtf8Limit, replaced)) {
    Print(out, LineText(LineKind::kNameTooLong));
    return false;
  }
  if (!conversion.fromUtf8(conversion.context, replaced, name)) {
    Print(out, LineText(LineKind::kNameNotShown));
    return false;
  }
  if (name.size() > kMaxNameLength) {
    Print(out, LineText(LineKind::kNameTooLong));
    return false;
  }
  std::memcpy(result, name.c_str(), name.size() + 1);
  return true;
}
