// The undo's reader of saved reports. Three properties:
//
// - Any bytes: every rename line it gives lies inside the text, holds no
//   line end, and parts as it says (the one arrow it names reconstructs the
//   line; a line marked as parting several ways does).
// - A report the program could have printed, of renames whose names hold
//   the arrow or other lines' texts or not, reads back to exactly its rename
//   lines, each with the true names among its readings, with POSIX or
//   Windows line ends; or, where its summary cannot tell a line's reading,
//   is refused with one of its entries' lines named.
// - Read as UTF-8 where names are text, any bytes come back as UTF-16 that
//   is those very bytes (the byte-order mark aside) or stay as they were.
//
// Input: one byte of options (Windows rules and code page 932 or POSIX
// rules, Windows line ends), then texts cut at zero bytes: free bytes read
// as a report, then pairs of names (see AsName).

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "output/output.h"
#include "output/report_lines.h"
#include "run/undo_report.h"

namespace {

const std::string kBannerLine = BannerLine("1.01");

void CheckAnyText(const std::string& text, const ReportRules& rules) {
  std::vector<RenameLine> lines;
  int stray = 0;
  ReportReading reading = ReadReports(text, rules, lines, &stray);
  Require(reading == ReportReading::kRead || lines.empty(), "only a read report gives rename lines");
  LineSplit split;
  std::vector<LineSplit> splits;
  for (const RenameLine& line : lines) {
    Require(line.start + line.length <= text.size(), "a rename line lies inside the text");
    std::string shown = text.substr(line.start, line.length);
    Require(shown.find('\n') == std::string::npos, "a rename line holds no line end", shown);
    if (line.arrow == kSeveralSplits) {
      SplitsOfLine(shown.data(), shown.size(), rules, splits);
      Require(splits.size() >= 2, "a line marked as parting several ways does", shown);
    } else {
      Require(SplitAt(shown.data(), shown.size(), line.arrow, rules, split), "the named arrow parts the line", shown);
      Require(split.folder + split.oldName + std::string(RenameArrow()) + split.folder + split.newName == shown,
              "the parts give back the line", shown);
      Require(FolderLengthAt(shown.data(), line.arrow, rules) == split.folder.size(),
              "the folder told without a check is the checked one", shown);
    }
  }
}

std::string Utf8Of(const std::u16string& units) {
  std::string bytes;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    if (c < 0x80) {
      bytes.push_back(static_cast<char>(c));
      continue;
    }
    int length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    bytes.push_back(static_cast<char>((0xF00 >> length) | (c >> (6 * (length - 1)))));
    for (int k = length - 2; k >= 0; --k) bytes.push_back(static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F)));
  }
  return bytes;
}

void CheckUtf8Reading(const std::string& text) {
  std::string bytes = text;
  std::u16string units;
  ReportEncoding encoding = TakeReportText(bytes, units, true);
  if (encoding != ReportEncoding::kUtf8) return;
  bool marked = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  Require(Utf8Of(units) == text.substr(marked ? 3 : 0), "UTF-8 read as text is the same text", text);
}

// The first line of `form` as the program prints it, its fields filled:
// "%s" with k, "%c" with R, "%d" with 1.
std::string FilledText(const LineForm& form) {
  std::string text;
  for (const char* p = form.text; *p != 0 && *p != '\n'; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'c' || p[1] == 'd')) {
      text += p[1] == 's' ? "k" : p[1] == 'c' ? "R" : "1";
      ++p;
    } else {
      text.push_back(*p);
    }
  }
  return text;
}

// Names from raw bytes: the byte 0x01 stands for the arrow of a rename
// line, each byte from 0x02 for the fixed text of the form at that place of
// the table (none that holds a separator: a bare name cannot), and the
// other bytes for letters, digits and . _ -, which form no other line.
std::string AsName(const std::string& raw, const ReportRules& rules) {
  static const char kBytes[] = "abcdefghijklmnopqrstuvwxyz0123456789._-";
  std::string name;
  for (char c : raw) {
    size_t form = static_cast<unsigned char>(c) - 2u;
    if (c == '\x01') {
      name += RenameArrow();
    } else if (form < kLineFormCount) {
      std::string text = FilledText(kLineForms[form]);
      bool holdsSeparator = false;
      for (char t : text) holdsSeparator = holdsSeparator || rules.separators[static_cast<unsigned char>(t)];
      if (!holdsSeparator) name += text;
    } else {
      name.push_back(kBytes[static_cast<unsigned char>(c) % (sizeof kBytes - 1)]);
    }
  }
  return name;
}

void CheckPrintedReport(const std::vector<std::string>& texts, const ReportRules& rules, bool crlf) {
  std::vector<std::string> oldNames, newNames;
  for (size_t i = 1; i + 1 < texts.size(); i += 2) {
    std::string oldName = AsName(texts[i], rules), newName = AsName(texts[i + 1], rules);
    if (oldName.empty() || newName.empty() || oldName == "." || oldName == ".." || newName == "." ||
        newName == ".." || oldName.size() >= kNameBufferSize || newName.size() >= kNameBufferSize) {
      continue;
    }
    oldNames.push_back(oldName);
    newNames.push_back(newName);
  }
  Output out;
  Print(out, LineText(LineKind::kBanner), {Text("1.01")});
  int noNeed = 0;
  for (size_t i = 0; i < oldNames.size(); ++i) {
    Print(out, LineText(LineKind::kRenamed), {Text(oldNames[i].c_str()), Text(newNames[i].c_str())});
    if (i % 3 == 1) {
      Print(out, LineText(LineKind::kNoNeed), {Text(oldNames[i].c_str())});
      ++noNeed;
    }
  }
  // The summary counts the lines as the program does: a reader takes a
  // report whose lines outnumber their counts for one that was changed.
  Print(out, LineText(LineKind::kSummaryStart));
  Print(out, LineText(LineKind::kRenamedCount), {Number(static_cast<int>(oldNames.size()))});
  Print(out, LineText(LineKind::kNoNeedCount), {Number(noNeed)});
  Print(out, LineText(LineKind::kFailedCount), {Number(0)});
  std::string text;
  for (char c : out.pending) {
    if (c == '\n' && crlf) text.push_back('\r');
    text.push_back(c);
  }
  std::vector<RenameLine> lines;
  int stray = 0;
  // Where names hold other lines' texts, the summary may leave a line's
  // reading open: the reader then refuses and names one of the entries' lines.
  ReportReading reading = ReadReports(text, rules, lines, &stray);
  if (reading == ReportReading::kAmbiguousLine) {
    Require(stray >= 3 && static_cast<size_t>(stray) <= 2 + oldNames.size() + noNeed, "an entry's line is named",
            text);
    return;
  }
  Require(reading == ReportReading::kRead, "a printed report is read", text);
  Require(lines.size() == oldNames.size(), "every rename line of a printed report counts", text);
  std::vector<LineSplit> splits;
  for (size_t i = 0; i < lines.size(); ++i) {
    SplitsOfLine(text.data() + lines[i].start, lines[i].length, rules, splits);
    bool found = false;
    for (const LineSplit& split : splits) {
      found = found || (split.folder.empty() && split.oldName == oldNames[i] && split.newName == newNames[i]);
    }
    Require(found, "the true names are a reading of their line", oldNames[i] + " | " + newNames[i]);
    Require((lines[i].arrow == kSeveralSplits) == (splits.size() > 1), "several readings are marked");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const CharModel kSingleByte = SingleByteModel();
  static const CharModel kCodePage932 = ModelForCodePage(932, nullptr);
  const bool windows = (data[0] & 1) != 0;
  const bool crlf = (data[0] & 2) != 0;
  ReportRules rules = windows ? MakeReportRules(kCodePage932, "\\/:", '\\', kBannerLine)
                              : MakeReportRules(kSingleByte, "/", '/', kBannerLine);
  std::vector<std::string> texts = SplitAtZeros(data, size, 1);
  CheckAnyText(kBannerLine + "\n\n" + texts[0], rules);
  CheckAnyText(texts[0], rules);
  CheckUtf8Reading(texts[0]);
  CheckPrintedReport(texts, rules, crlf);
  return 0;
}
