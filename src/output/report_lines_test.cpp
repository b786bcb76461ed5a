#include "output/report_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output.h"

namespace {

// All 32 bits set, which covers the RoleBit of each LineRole (bits 0 to 15), so the reader must
// pick a form by the table's order alone.
constexpr uint32_t kEveryRole = ~uint32_t{0};

// Prints `text` through Print with a field for each of its fields: names
// that hold spaces, a letter, numbers of more than one digit, a negative one.
std::string PrintedWithFields(const char* text) {
  static const char* const kNames[] = {"my file.txt", "2019 trip/b.jpg", "c d", "e"};
  std::vector<Field> fields;
  int names = 0, numbers = 0;
  for (const char* p = text; *p != 0; ++p) {
    if (p[0] != '%') continue;
    if (p[1] == 's') fields.push_back(Text(kNames[names++ % 4]));
    if (p[1] == 'c') fields.push_back(Letter('R'));
    // The first number is 20 and a later one -3, so kInterruptedWithFolders prints "20 entries"
    // and "-3 folders": two digits and a minus sign both have to read back.
    if (p[1] == 'd') fields.push_back(Number(numbers++ == 0 ? 20 : -3));
  }
  Output out;
  // The fields go to Print as a braced list, whose length is fixed where it is written, hence one
  // call for each count. Four is the most a form has now (kUnableNamedBoth); a fifth field would
  // need a case here.
  switch (fields.size()) {
    case 0: Print(out, text); break;
    case 1: Print(out, text, {fields[0]}); break;
    case 2: Print(out, text, {fields[0], fields[1]}); break;
    case 3: Print(out, text, {fields[0], fields[1], fields[2]}); break;
    default: Print(out, text, {fields[0], fields[1], fields[2], fields[3]}); break;
  }
  return out.pending;
}

TEST(ReportLines, EveryFormPrintedReadsBackToItsOwnKind) {
  for (const LineForm& form : kLineForms) {
    std::string printed = PrintedWithFields(form.text);
    ASSERT_FALSE(printed.empty()) << form.text;
    ASSERT_EQ(printed.back(), '\n') << form.text;
    // Cut at the first line end: the banner ends in two, and kSummaryStart leaves an empty line.
    std::string line = printed.substr(0, printed.find('\n'));
    // With each role allowed, an earlier form that also fits would win. The line of
    // kUnableNamedBoth fits kUnableNamed and kUnableToRename too, so moving either before it in
    // the table fails here.
    const LineForm* read = FormOfLine(line.data(), line.size(), kEveryRole);
    // Asserted rather than expected, since the next check reads through the pointer.
    ASSERT_NE(read, nullptr) << printed;
    EXPECT_EQ(static_cast<int>(read->kind), static_cast<int>(form.kind)) << printed << " read as " << read->text;
    // Where only its own role may stand, too.
    EXPECT_EQ(FormOfLine(line.data(), line.size(), RoleBit(form.role)), &form) << printed;
  }
}

// A repeated separator shows where a name ends: in "a to b to c" the first name is "a" and the
// last takes the rest, "b to c". The failing lines leave a field empty, or leave bytes over after
// the last fixed text.
TEST(ReportLines, AFormIsFittedByItsFixedTextAndItsFieldsOnly) {
  struct Case {
    const char* text;
    std::string line;
    bool fits;
  } cases[] = {
      {"%s does not need to be renamed\n", "a does not need to be renamed", true},
      {"%s does not need to be renamed\n", " does not need to be renamed", false},  // a name has a byte or more
      {"%s does not need to be renamed\n", "a does not need to be renamed.", false},
      {"Error: Unable to rename %s to %s\n", "Error: Unable to rename a to b to c", true},
      {"Error: Unable to rename %s to %s\n", "Error: Unable to rename  to b", false},
      {"Error: Unable to rename %s to %s\n", "Error: Unable to rename a to ", false},
      {"Error: Expected argument for flag %c\n", "Error: Expected argument for flag R", true},
      {"Error: Expected argument for flag %c\n", "Error: Expected argument for flag RD", false},
      {"Error: Expected argument for flag %c\n", "Error: Expected argument for flag ", false},
      {"Files renamed:      %d\n", "Files renamed:      -12", true},
      {"Files renamed:      %d\n", "Files renamed:      12x", false},
      {"Files renamed:      %d\n", "Files renamed:      -", false},
      // Forms with two numbers, or a number before a name, fit the same way.
      {"Interrupted: %d entries were not handled and %d folders were not reached.\n",
       "Interrupted: 3 entries were not handled and 0 folders were not reached.", true},
      {"Interrupted: %d entries were not handled and %d folders were not reached.\n",
       "Interrupted: 3 entries were not handled and x folders were not reached.", false},
      {"Error: %d lines of %s do not fit the entries here; nothing was renamed.\n",
       "Error: 2 lines of my report.txt do not fit the entries here; nothing was renamed.", true},
      {"Error: %d lines of %s do not fit the entries here; nothing was renamed.\n",
       "Error: 2 lines of  do not fit the entries here; nothing was renamed.", false},
      // Only the first line of a form is a line.
      {"Quibrel Renamer v%s\n\n", "Quibrel Renamer v1.01", true},
      {"\n", "", true},
      {"\n", " ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LineFitsForm(c.text, c.line.data(), c.line.size()), c.fits) << c.text << " | " << c.line;
  }
}

// A line is read as the form whose fixed text at both ends and between its
// fields it holds; one that holds all but a byte at its end or its start is
// none of them.
TEST(ReportLines, ALineIsReadByEveryFixedPartOfItsForm) {
  struct Case {
    std::string line;
    const char* form;  // nullptr: a line of no form
  } cases[] = {
      {"a does not need to be renamed", "%s does not need to be renamed\n"},
      {"a does not need to be renamed.", nullptr},
      {"a does not need to be rename", nullptr},
      {"a -> b does not need to be renamed", "%s does not need to be renamed\n"},
      {"Error: Unable to rename a to b", "Error: Unable to rename %s to %s\n"},
      {"Error: Unable to rename a to", nullptr},
      {"Files renamed:      7", "Files renamed:      %d\n"},
      {"Files renamed:      7 ", nullptr},
      {"Interrupted: 3 entries were not handled and 0 folders were not reached.",
       "Interrupted: %d entries were not handled and %d folders were not reached.\n"},
      {"Interrupted: 3 entries were not handled and 0 folders were not reached", nullptr},
      {"a -> b", "%s -> %s\n"},
  };
  for (const Case& c : cases) {
    const LineForm* read = FormOfLine(c.line.data(), c.line.size(), kEveryRole);
    if (c.form == nullptr) {
      EXPECT_EQ(read, nullptr) << c.line << " read as " << read->text;
    } else {
      ASSERT_NE(read, nullptr) << c.line;
      EXPECT_STREQ(read->text, c.form) << c.line;
    }
  }
}

TEST(ReportLines, TheBannerAndTheArrowComeFromTheirForms) {
  Output out;
  Print(out, LineText(LineKind::kBanner), {Text("1.01")});
  EXPECT_EQ(out.pending, BannerLine("1.01") + "\n\n");
  // Fixes the text itself; the comparison above would still hold if the form and BannerLine
  // changed together.
  EXPECT_EQ(out.pending, "Quibrel Renamer v1.01\n\n");
  EXPECT_EQ(RenameArrow(), " -> ");
}

}  // namespace
