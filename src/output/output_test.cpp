#include "output/output.h"

#include <gtest/gtest.h>

#include <string>

#include "support/report_file_fake.h"

namespace {

TEST(Output, FieldsFillTheFormatAndNamesAreNeverFormats) {
  Output out;
  Print(out, "%s -> %s\n", {Text("100%s.txt"), Text("%d%c")});
  Print(out, "Flag %c, count %d\n", {Letter('R'), Number(-2147483647 - 1)});
  EXPECT_EQ(out.pending, "100%s.txt -> %d%c\nFlag R, count -2147483648\n");
}

TEST(Output, MasksControlsInFieldsOnlyOnATerminal) {
  const char* name = "a\x1b[2Jb\x7f\tc\xc2\x9b" "d\xc3\xa9\n";
  Output pipe;
  Print(pipe, "%s\n", {Text(name)});
  EXPECT_EQ(pipe.pending, std::string(name) + "\n");

  Output terminal;
  terminal.interactive = true;
  Print(terminal, "\t%s\n", {Text(name)});
  EXPECT_EQ(terminal.pending, "\t" "a?[2Jb??c\xc2\x9b" "d\xc3\xa9?\n");

  Output utf8Terminal;
  utf8Terminal.interactive = true;
  utf8Terminal.utf8 = true;
  Print(utf8Terminal, "%s", {Text(name)});
  EXPECT_EQ(utf8Terminal.pending, "a?[2Jb??c?d\xc3\xa9?");

  // The edges of the control ranges: 0x01 and 0x1F are masked, 0x20 and
  // 0x7E are not; U+009F is the last C1 control, U+00A0 no control.
  const char* edges = "\x01 \x1f~\xc2\x80\xc2\x9f\xc2\xa0";
  Output edgeTerminal;
  edgeTerminal.interactive = true;
  edgeTerminal.utf8 = true;
  Print(edgeTerminal, "%s", {Text(edges)});
  EXPECT_EQ(edgeTerminal.pending, "? ?~??\xc2\xa0");
}

// In the ISO 8859 codesets the single bytes 0x80-0x9F are the C1 controls;
// 0x7F and 0xA0 border them, and in other codesets they are characters.
TEST(Output, MasksSingleByteC1ControlsOnlyWhereTheyAreControls) {
  const char* name = "a\x9b[2J\x80\x9f\x7f\xa0\xe9";
  auto shown = [name](bool interactive, bool highControls) {
    Output out;
    out.interactive = interactive;
    out.highControls = highControls;
    Print(out, "%s", {Text(name)});
    return out.pending;
  };
  EXPECT_EQ(shown(true, true), "a?[2J???\xa0\xe9");
  EXPECT_EQ(shown(true, false), "a\x9b[2J\x80\x9f?\xa0\xe9");
  EXPECT_EQ(shown(false, true), name);
}

// The output counts the bytes that reached the report: a write that fails
// part way leaves `written` where the file stopped taking, and nothing is
// written after it. A reader that went away only drops its lines.
TEST(Output, KnowsWhichBytesReachedTheReport) {
  Output out;
  FakeReportFile& file = WriteIntoFakeReport(out, 12);
  Print(out, "%s -> %s\n", {Text("a1"), Text("b1")});
  Print(out, "%s -> %s\n", {Text("a2"), Text("b2")});
  EXPECT_EQ(PrintedSoFar(out), 18u);
  FlushOutput(out);
  EXPECT_TRUE(out.lost);
  EXPECT_EQ(out.written, 12u);
  EXPECT_EQ(file.bytes, "a1 -> b1\na2 ");
  Print(out, "%s\n", {Text("more")});
  FlushOutput(out);
  EXPECT_EQ(file.writes, 1);
  EXPECT_EQ(out.written, 12u);
  EXPECT_EQ(PrintedSoFar(out), 23u);

  Output pipe;
  WriteIntoFakeReport(pipe, 0, true);
  Print(pipe, "%s\n", {Text("a")});
  FlushOutput(pipe);
  EXPECT_FALSE(pipe.lost);
  EXPECT_EQ(pipe.written, 0u);
  EXPECT_EQ(pipe.handedOn, 2u);
}

// Printing to a stream holds one block at most: a longer name goes out as
// it is printed, and the block's room, taken at the start, is all it needs.
TEST(Output, ALineLongerThanTheBlockIsWrittenAsItGoes) {
  Output out;
  FakeReportFile& file = WriteIntoFakeReport(out, 1 << 20);
  size_t room = out.pending.capacity();
  std::string path(200000, 'd');
  Print(out, "%s -> %s\n", {PathText(path.c_str(), "a"), PathText(path.c_str(), "b")});
  EXPECT_EQ(out.pending.capacity(), room);
  EXPECT_GE(file.writes, 6);
  FlushOutput(out);
  EXPECT_EQ(file.bytes, path + "a -> " + path + "b\n");
  EXPECT_EQ(out.written, file.bytes.size());
}

}  // namespace
