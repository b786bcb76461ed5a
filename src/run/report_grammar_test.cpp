// Every form of the report's table, printed through Print and placed where
// the program prints it, is read by the undo's reader as that form; placed
// where it never stands, it ends the reading as a stray line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output.h"
#include "output/report_lines.h"
#include "run/undo_report.h"

namespace {

const CharModel kSingleByte = SingleByteModel();

// `form` printed with names of one folder, the letter R and the number 1.
std::string Printed(const LineForm& form) {
  std::vector<Field> fields;
  static const char* const kNames[] = {"n1", "n2", "n3", "n4"};
  size_t names = 0;
  for (const char* p = form.text; *p != 0; ++p) {
    if (p[0] != '%') continue;
    if (p[1] == 's') fields.push_back(Text(kNames[names++ % 4]));
    if (p[1] == 'c') fields.push_back(Letter('R'));
    if (p[1] == 'd') fields.push_back(Number(1));
  }
  Output out;
  switch (fields.size()) {
    case 0: Print(out, form.text); break;
    case 1: Print(out, form.text, {fields[0]}); break;
    case 2: Print(out, form.text, {fields[0], fields[1]}); break;
    case 3: Print(out, form.text, {fields[0], fields[1], fields[2]}); break;
    default: Print(out, form.text, {fields[0], fields[1], fields[2], fields[3]}); break;
  }
  return out.pending;
}

std::string Printed(LineKind kind) { return Printed(kLineForms[static_cast<size_t>(kind)]); }

// The summary's blank line and its counts, those printed only when not zero left out.
std::string Summary() {
  std::string summary = Printed(LineKind::kSummaryStart);
  for (const LineForm& form : kLineForms) {
    if (form.role == LineRole::kCount) summary += Printed(form);
  }
  return summary;
}

// The rules of a POSIX report whose banner is the one Printed gives.
ReportRules Rules() {
  std::string banner = Printed(LineKind::kBanner);
  return MakeReportRules(kSingleByte, "/", '/', banner.substr(0, banner.find('\n')));
}

struct Placed {
  std::string report;
  ReportReading verdict;
  size_t renames;
};

// A report that holds `form`'s line where the program prints it.
Placed WhereItStands(const LineForm& form) {
  const std::string line = Printed(form);
  const std::string banner = Printed(LineKind::kBanner);
  const std::string rename = Printed(LineKind::kRenamed);
  switch (form.role) {
    case LineRole::kBanner:
      return {line + rename + Summary(), ReportReading::kRead, 1};
    case LineRole::kPreview:
      return {banner + line + rename + Summary(), ReportReading::kNoRun, 0};
    case LineRole::kQuiet:
      return {banner + line + rename + Summary(), ReportReading::kRead, 1};
    case LineRole::kHelp:
      return {banner + line + "  any text at all\n", ReportReading::kNoRun, 0};
    case LineRole::kRefusal:
      return {banner + line, ReportReading::kNoRun, 0};
    case LineRole::kNoEntries:
      return {banner + line, ReportReading::kRead, 0};
    case LineRole::kOutOfMemory:
      return {banner + rename + line, ReportReading::kRead, 1};
    case LineRole::kRewriteMessage:
      return {banner + line + Printed(LineKind::kUnableWithFlags) + rename + Summary(), ReportReading::kRead, 1};
    case LineRole::kRepeatedPattern:
    case LineRole::kRewriteFailure:
    case LineRole::kEntry:  // a folder not read is counted too
      return {banner + line + rename + Summary() + Printed(LineKind::kFoldersNotReadCount), ReportReading::kRead, 1};
    case LineRole::kInterrupted:
      return {banner + rename + line + Summary(), ReportReading::kRead, 1};
    case LineRole::kSummaryStart:
    case LineRole::kCount:
      return {banner + rename + Summary(), ReportReading::kRead, 1};
    case LineRole::kRename:
      return {banner + line + Summary(), ReportReading::kRead, 1};
    case LineRole::kCountIfAny:
      return {banner + rename + Summary() + line, ReportReading::kRead, 1};
    case LineRole::kUndoRefused:
      return {banner + Printed(LineKind::kUnableToRename) + line, ReportReading::kRead, 0};
  }
  return {};
}

TEST(ReportGrammar, EveryFormIsReadWhereItStands) {
  ReportRules rules = Rules();
  for (const LineForm& form : kLineForms) {
    Placed placed = WhereItStands(form);
    std::vector<RenameLine> renames;
    int stray = 0;
    EXPECT_EQ(ReadReports(placed.report, rules, renames, &stray), placed.verdict) << placed.report;
    EXPECT_EQ(renames.size(), placed.renames) << placed.report;
  }
}

TEST(ReportGrammar, AFormWhereItNeverStandsIsAStrayLine) {
  ReportRules rules = Rules();
  const std::string banner = Printed(LineKind::kBanner);
  const std::string rename = Printed(LineKind::kRenamed);
  for (const LineForm& form : kLineForms) {
    std::string report;
    switch (form.role) {
      case LineRole::kPreview:
      case LineRole::kQuiet:
      case LineRole::kHelp:
      case LineRole::kRepeatedPattern:
      case LineRole::kNoEntries:
      case LineRole::kRefusal:
      case LineRole::kCount:
      case LineRole::kCountIfAny:
        report = banner + rename + Printed(form) + Summary();  // among the entries
        break;
      case LineRole::kRewriteMessage:
        report = banner + Printed(form) + rename + Summary();  // its failure line missing
        break;
      default:
        continue;
    }
    std::vector<RenameLine> renames;
    int stray = 0;
    EXPECT_EQ(ReadReports(report, rules, renames, &stray), ReportReading::kStrayLine) << report;
    EXPECT_EQ(stray, 4) << report;
    EXPECT_TRUE(renames.empty());
  }
}

// An undo's refusal follows the lines that do not fit: never the banner's
// blank line, and nothing follows it.
TEST(ReportGrammar, AnUndosRefusalStandsOnlyAfterItsLines) {
  ReportRules rules = Rules();
  const std::string banner = Printed(LineKind::kBanner);
  const std::string refusal = Printed(LineKind::kNotFitting);
  const std::string failure = Printed(LineKind::kUnableToRename);
  struct Case {
    std::string report;
    int stray;
  } cases[] = {
      {banner + refusal, 3},
      {banner + failure + refusal + Printed(LineKind::kRenamed), 5},
      {banner + failure + refusal + Summary(), 5},
  };
  for (const Case& c : cases) {
    std::vector<RenameLine> renames;
    int stray = 0;
    EXPECT_EQ(ReadReports(c.report, rules, renames, &stray), ReportReading::kStrayLine) << c.report;
    EXPECT_EQ(stray, c.stray) << c.report;
  }
}

}  // namespace
