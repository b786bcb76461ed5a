// The /N template: ReadNumberTemplate and ApplyNumberTemplate against a
// reading of the template written here apart from the program's, and the
// natural order that numbers the names.
//
// Input: one byte choosing the code page, four bytes of the entry's place,
// then texts cut at zero bytes: the template, the name, and two more names
// for the natural order.

#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "output/output.h"
#include "output/report_lines.h"
#include "rewrite/natural_order.h"
#include "rewrite/number_template.h"

namespace {

// "-" and at most nine digits, at least one.
bool IsCount(const std::string& text, long long* value) {
  // The sign is left out of the digit count, so "-" alone and the empty text both come to 0 digits
  // and are refused; in "+5" the "+" fails the digit check.
  size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
  if (digits == 0 || digits > 9) return false;
  for (size_t i = text.size() - digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  *value = std::stoll(text);
  return true;
}

// The defaults hold for whatever the template leaves out: "#" counts from 1 by 1, and "#{5}"
// changes only the start. A width of 0 means that there is no run.
struct Reading {
  TemplateFault fault = TemplateFault::kNone;
  std::string before, after;  // around the run and its braces; all of it when there is no run
  size_t width = 0;
  long long start = 1, step = 1;
};

// For example, "a##{5,-2}b" reads as before "a", width 2, start 5, step -2 and after "b". Without
// a "#", braces are ordinary text.
Reading Read(const std::string& text) {
  Reading r;
  if (text.empty()) {
    r.fault = TemplateFault::kEmpty;
    return r;
  }
  size_t run = text.find('#');
  if (run == std::string::npos) {
    r.before = text;
    return r;
  }
  size_t end = text.find_first_not_of('#', run);
  if (end == std::string::npos) end = text.size();
  r.before = text.substr(0, run);
  r.width = end - run;
  if (end < text.size() && text[end] == '{') {
    size_t close = text.find('}', end);
    // An unclosed brace is read as "x", which IsCount refuses, so the function returns before
    // `close + 1` could use npos.
    std::string inside = close == std::string::npos ? std::string("x") : text.substr(end + 1, close - end - 1);
    size_t comma = inside.find(',');
    bool good = IsCount(inside.substr(0, comma), &r.start);
    // A second comma lands in the step's text and fails there, as in "1,2,3", where "2,3" is no
    // count.
    if (good && comma != std::string::npos) good = IsCount(inside.substr(comma + 1), &r.step) && r.step != 0;
    if (!good) {
      // Returning here puts bad counting ahead of a second run: "#{x}#" is kBadCounting, not
      // kSecondRun.
      r.fault = TemplateFault::kBadCounting;
      return r;
    }
    end = close + 1;
  }
  r.after = text.substr(end);
  if (r.after.find('#') != std::string::npos) r.fault = TemplateFault::kSecondRun;
  return r;
}

// Each "*" becomes the stem. A "*" within the stem itself is not expanded again, since only `text`
// is walked.
std::string WithStem(const std::string& text, const std::string& stem) {
  std::string out;
  for (char c : text) {
    if (c == '*') {
      out += stem;
    } else {
      out += c;
    }
  }
  return out;
}

// Where the extension starts: the last dot that begins a character.
size_t ExtensionAt(const CharModel& model, const std::string& name) {
  if (model.charSet != CharSet::kDoubleByte) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name.size() : dot;
  }
  size_t dot = name.size();
  // Stepping two bytes at a lead byte keeps a second byte from being taken for a dot. A lead byte
  // at the very end steps past the size, which ends the loop.
  for (size_t i = 0; i < name.size(); i += model.leadByte[static_cast<unsigned char>(name[i])] ? 2 : 1) {
    if (name[i] == '.') dot = i;
  }
  return dot;
}

int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const char* kind;
  const CharModel model = ModelOfKind(data[0], &kind);
  uint32_t place;
  std::memcpy(&place, data + 1, sizeof place);
  // The tested bit stays part of the place: when clear, the place is cut below 1000, otherwise the
  // full 32-bit range is used.
  if ((data[1] & 0x80) == 0) place %= 1000;
  const std::vector<std::string> texts = SplitAtZeros(data, size, 5);
  const std::string templateText = TextAt(texts, 0);
  const std::string name = TextAt(texts, 1).substr(0, kMaxNameLength);
  const std::string detail = std::string("code page ") + kind + ", place " + std::to_string(place) + ", template '" +
                             templateText + "', name '" + name + "'";

  NumberTemplate numbering;
  const Reading expected = Read(templateText);
  Require(ReadNumberTemplate(templateText.c_str(), &numbering) == expected.fault,
          "the template is refused exactly when its reading says so", detail);
  if (expected.fault == TemplateFault::kNone) {
    Require(numbering.runLength == expected.width && numbering.start == expected.start &&
                numbering.step == expected.step,
            "the run and its counting are read as written", detail);
    // At most nine digits times a 32-bit place is below 4.3e18, so neither this sum nor its
    // negation below overflows a long long.
    const long long number = expected.start + static_cast<long long>(place) * expected.step;
    Require(EntryNumber(numbering, place) == number, "the number is start + place x step", detail);
    const size_t dot = ExtensionAt(model, name);
    const std::string stem = name.substr(0, dot);
    std::string newName = WithStem(expected.before, stem);
    if (expected.width > 0) {
      std::string digits = std::to_string(number < 0 ? -number : number);
      // The width is a minimum that leaves out the sign: at width 3, -7 gives "-007" and 1234
      // stays whole.
      if (digits.size() < expected.width) digits.insert(0, expected.width - digits.size(), '0');
      newName += (number < 0 ? "-" : "") + digits;
    }
    // The name keeps its own extension: "*_##{5,-2}" at place 3 turns "a.b.txt" into
    // "a.b_-01.txt".
    newName += WithStem(expected.after, stem) + name.substr(dot);

    char result[kNameBufferSize];
    Output out;
    const bool done = ApplyNumberTemplate(name.c_str(), result, numbering, number, model, out);
    if (newName.size() > kMaxNameLength) {
      Require(!done && result[0] == 0 && out.pending == LineText(LineKind::kNameTooLong),
              "a new name longer than a name buffer fails with its message", detail);
    } else {
      Require(done && out.pending.empty() && newName == result, "the new name is the template filled", detail);
    }
  }

  // These checks run even when the template is refused, and on the texts before any cut to the
  // name length.
  const std::string a = TextAt(texts, 1), b = TextAt(texts, 2), c = TextAt(texts, 3);
  const int ab = Sign(CompareNaturally(a.c_str(), b.c_str()));
  Require(ab == -Sign(CompareNaturally(b.c_str(), a.c_str())), "the natural order is antisymmetric", detail);
  Require((ab == 0) == (a == b), "only equal names are equal in the natural order", detail);
  const int bc = Sign(CompareNaturally(b.c_str(), c.c_str()));
  // Only a chain in one direction, a < b < c or a > b > c, settles how a and c must compare.
  if (ab == bc && ab != 0) {
    Require(Sign(CompareNaturally(a.c_str(), c.c_str())) == ab, "the natural order is transitive", detail);
  }
  return 0;
}
