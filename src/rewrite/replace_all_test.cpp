#include "rewrite/replace_all.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/case_name.h"

namespace {

struct ReplaceCase {
  const char* source;
  const char* search;
  const char* replacement;
  const char* expected;
};

class ReplaceAllSingleByte : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllSingleByte, GivesExpectedName) {
  const ReplaceCase& c = GetParam();
  char result[kNameBufferSize] = "junk";
  Output out;
  ASSERT_TRUE(ReplaceAll(c.source, result, c.search, c.replacement, SingleByteModel(), out));
  EXPECT_STREQ(result, c.expected);
  EXPECT_EQ(out.pending, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllSingleByte,
    testing::Values(ReplaceCase{"hello_read_this_file_first.txt", "hello", "", "_read_this_file_first.txt"},
                    ReplaceCase{"Tovarn.mp3", "a", "o", "Tovorn.mp3"},
                    ReplaceCase{"aaa", "aa", "b", "ba"},           // left to right, no overlap
                    ReplaceCase{"aaa", "a", "aa", "aaaaaa"},       // replacement not searched again
                    ReplaceCase{"Abc", "a", "x", "Abc"},           // case-sensitive
                    ReplaceCase{"ab", "abc", "x", "ab"},           // search longer than the name
                    ReplaceCase{"abc", "abc", "", ""},             // the whole name deleted
                    ReplaceCase{"a.b.c", ".", "_", "a_b_c"},
                    ReplaceCase{"xyz", "z", "", "xy"}),
    [](const testing::TestParamInfo<ReplaceCase>& info) {
      return CaseName(info.index, {info.param.source, info.param.search, "to", info.param.replacement});
    });

TEST(ReplaceAll, EmptySearchTextIsRefused) {
  char result[kNameBufferSize] = "junk";
  Output out;
  EXPECT_FALSE(ReplaceAll("abc", result, "", "x", SingleByteModel(), out));
  EXPECT_STREQ(result, "");
  EXPECT_EQ(out.pending, "Error: Replace string is empty.\n");
}

TEST(ReplaceAll, OutcomeLongerThanNameBufferIsRefused) {
  std::string source(200, 'a');
  char result[kNameBufferSize + 16];
  std::memset(result, 'Z', sizeof result);
  Output out;
  EXPECT_FALSE(ReplaceAll(source.c_str(), result, "a", "ab", SingleByteModel(), out));
  EXPECT_EQ(out.pending, "Error: The new name is too long.\n");
  EXPECT_EQ(result[kNameBufferSize], 'Z');  // nothing written past the buffer

  // 259 bytes fit exactly; one more does not.
  Output quiet;
  ASSERT_TRUE(ReplaceAll((std::string(257, 'a') + "b").c_str(), result, "b", "cd", SingleByteModel(), quiet));
  EXPECT_EQ(std::strlen(result), kMaxNameLength);
  EXPECT_FALSE(ReplaceAll((std::string(258, 'a') + "b").c_str(), result, "b", "cd", SingleByteModel(), quiet));

  // The stretch of b's overflows, the later replacements would fit again:
  // the name is refused, never rebuilt without the b's.
  Output overflow;
  std::string stretched = std::string(125, 'X') + std::string(10, 'b') + "XX";
  EXPECT_FALSE(ReplaceAll(stretched.c_str(), result, "X", "YY", SingleByteModel(), overflow));
  EXPECT_EQ(overflow.pending, "Error: The new name is too long.\n");
  EXPECT_STREQ(result, "");
}

// Shift_JIS (932): 0x83 0x41 is one character, 0x41 alone is 'A'.
TEST(ReplaceAll, DoubleByteMatchNeverStartsInsideACharacter) {
  CharModel sjis = ModelForCodePage(932, nullptr);
  char result[kNameBufferSize];
  Output out;
  // The bytes 0x41 0x83 straddle two characters (0x83 0x41, 0x83 0x42).
  ASSERT_TRUE(ReplaceAll("\x83\x41\x83\x42", result, "\x41\x83", "X", sjis, out));
  EXPECT_STREQ(result, "\x83\x41\x83\x42");
  // The trail byte 0x41 is no 'A'.
  ASSERT_TRUE(ReplaceAll("\x83\x41" "A", result, "A", "b", sjis, out));
  EXPECT_STREQ(result, "\x83\x41" "b");
  // A whole double-byte character is found.
  ASSERT_TRUE(ReplaceAll("x\x83\x41y", result, "\x83\x41", "-", sjis, out));
  EXPECT_STREQ(result, "x-y");
  // The same bytes under a single-byte code page do match across.
  ASSERT_TRUE(ReplaceAll("\x83\x41\x83\x42", result, "\x41\x83", "X", SingleByteModel(), out));
  EXPECT_STREQ(result, "\x83X\x42");
  EXPECT_EQ(out.pending, "");
}

TEST(ReplaceAll, LoneLeadByteOfReplacementIsDroppedBeforeMoreText) {
  CharModel sjis = ModelForCodePage(932, nullptr);
  char result[kNameBufferSize];
  Output out;
  // A replacement that ends in a lone lead byte loses it when text up to the
  // next occurrence follows; the rest after the last occurrence is appended as is.
  ASSERT_TRUE(ReplaceAll("aXbXc", result, "X", "\x83", sjis, out));
  EXPECT_STREQ(result, "ab\x83" "c");
  ASSERT_TRUE(ReplaceAll("aXXc", result, "X", "\x83", sjis, out));
  EXPECT_STREQ(result, "a\x83\x83" "c");
}

TEST(ReplaceAll, LoneLeadByteAtTheEndIsStillCompared) {
  CharModel sjis = ModelForCodePage(932, nullptr);
  char result[kNameBufferSize];
  Output out;
  ASSERT_TRUE(ReplaceAll("ab\x83", result, "\x83", "", sjis, out));
  EXPECT_STREQ(result, "ab");
}

TEST(ReplaceAll, Utf8IsBytewise) {
  char result[kNameBufferSize];
  Output out;
  ASSERT_TRUE(ReplaceAll("caf\xC3\xA9.txt", result, "\xC3\xA9", "e", Utf8Model(), out));
  EXPECT_STREQ(result, "cafe.txt");
  ASSERT_TRUE(ReplaceAll("caf\xC3\xA9", result, "\xA9", "X", Utf8Model(), out));
  EXPECT_STREQ(result, "caf\xC3X");
}

}  // namespace
