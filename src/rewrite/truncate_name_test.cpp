/*
 * Exercises truncation under three character models: single-byte for the ordinary cuts, page 932
 * for the refusals and UTF-8 for whole-character cuts. The single-byte cases and the refusals are
 * parameter tables, whose entries run as separate tests named from source and limit. Results start
 * with known content, so a name that passes without being written can be told from one that was
 * cut.
 */
#include "rewrite/truncate_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/case_name.h"

namespace {

struct TruncateCase {
  const char* source;
  int limit;
  const char* expected;  // nullptr: the name is short enough and `result` untouched
};

class TruncateNameSingleByte : public testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateNameSingleByte, GivesExpectedName) {
  const TruncateCase& c = GetParam();
  // The preset text survives only if TruncateName writes nothing, which is what a null expectation
  // stands for.
  char result[kNameBufferSize] = "untouched";
  Output out;
  ASSERT_TRUE(TruncateName(c.source, result, c.limit, SingleByteModel(), out));
  EXPECT_STREQ(result, c.expected == nullptr ? "untouched" : c.expected);
  EXPECT_EQ(out.pending, "");
}

// In "archive.tar.gz" with limit 8 the extension ".gz" takes 3 characters, which leaves 5 for the
// stem, "archi".
INSTANTIATE_TEST_SUITE_P(
    Cases, TruncateNameSingleByte,
    testing::Values(TruncateCase{"_read_this_file_first.txt", 10, "_read_.txt"},
                    TruncateCase{"README", 3, "REA"},
                    TruncateCase{"archive.tar.gz", 8, "archi.gz"},  // only the last dot
                    TruncateCase{"abc.", 2, "a."},
                    TruncateCase{"a.b", 3, nullptr},                // exactly the limit
                    TruncateCase{"notes.txt", 10, nullptr},
                    TruncateCase{"x", 2147483647, nullptr}),
    [](const testing::TestParamInfo<TruncateCase>& info) {
      return CaseName(info.index, {info.param.source, "to", std::to_string(info.param.limit)});
    });

struct RefusalCase {
  const char* source;
  int limit;
  const char* message;
};

class TruncateNameRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(TruncateNameRefusal, PrintsWhy) {
  const RefusalCase& c = GetParam();
  char result[kNameBufferSize] = "";
  Output out;
  // Page 932 makes the multi-byte refusal reachable; the plain ASCII sources still reach the limit
  // and extension checks.
  EXPECT_FALSE(TruncateName(c.source, result, c.limit, ModelForCodePage(932, nullptr), out));
  EXPECT_EQ(out.pending, c.message);
}

// The last dot of ".profile" is its first byte, so the extension is all 8 characters and 4 - 8
// leaves nothing. "ab.txt" is the edge case: 4 - 4 leaves 0, which is refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, TruncateNameRefusal,
    testing::Values(
        RefusalCase{"abc", 0, "Error: Truncation length can't be zero or negative\n"},
        RefusalCase{"abc", -5, "Error: Truncation length can't be zero or negative\n"},
        RefusalCase{".profile", 4, "Warning: Too short name, or too long file extension.\n"},
        RefusalCase{"ab.txt", 4, "Warning: Too short name, or too long file extension.\n"},
        RefusalCase{"\x83\x41\x83\x42\x83\x43.txt", 5,
                    "Error: Filenames which includes multi-byte characters cannot be truncated yet\n"},
        // A lone lead byte at the end: 4 characters in 5 bytes.
        RefusalCase{"abcd\x83", 3,
                    "Error: Filenames which includes multi-byte characters cannot be truncated yet\n"}),
    [](const testing::TestParamInfo<RefusalCase>& info) {
      return CaseName(info.index, {info.param.source, "to", std::to_string(info.param.limit)});
    });

TEST(TruncateName, DoubleByteNameShortEnoughPasses) {
  char result[kNameBufferSize] = "untouched";
  Output out;
  CharModel sjis = ModelForCodePage(932, nullptr);
  // Two double-byte characters and ".txt" make 6, so the name passes before the check that refuses
  // multi-byte names.
  EXPECT_TRUE(TruncateName("\x83\x41\x83\x42.txt", result, 6, sjis, out));
  EXPECT_TRUE(TruncateName("abcd\x83", result, 4, sjis, out));  // lone lead byte, limit = count
  EXPECT_STREQ(result, "untouched");
  EXPECT_EQ(out.pending, "");
}

TEST(TruncateName, Utf8CountsAndCutsWholeCharacters) {
  struct {
    const char* source;
    int limit;
    const char* expected;
  } cases[] = {
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.txt", 6, "\xC3\xA9\xC3\xA9.txt"},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2, "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"a\xF0\x9F\x98\x80" "bcd", 2, "a\xF0\x9F\x98\x80"},
      {"\xFF\xFE\xFD", 2, "\xFF\xFE"},                  // stray bytes count one each
      {"\xC3" "abc", 2, "\xC3" "a"},                    // a cut-off sequence is one byte each
      {"x.\xC3\xA9\xC3\xA9", 4, "x.\xC3\xA9\xC3\xA9"},  // already 4 characters: untouched
  };
  for (const auto& c : cases) {
    char result[kNameBufferSize] = "";
    // The result starts as a copy of the source, so the case that is left untouched can be
    // compared in the same way as the cut ones.
    std::strcpy(result, c.source);
    Output out;
    ASSERT_TRUE(TruncateName(c.source, result, c.limit, Utf8Model(), out)) << c.source;
    EXPECT_STREQ(result, c.expected) << c.source;
    // Eight characters cut to limit 6 must count 6, while a name already within its limit keeps
    // its own count.
    EXPECT_EQ(CharacterCount(Utf8Model(), result), std::min(c.limit, CharacterCount(Utf8Model(), c.source)));
  }
}

}  // namespace
