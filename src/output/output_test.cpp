#include "output/output.h"

#include <gtest/gtest.h>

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

}  // namespace
