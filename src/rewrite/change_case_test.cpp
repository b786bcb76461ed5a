#include "rewrite/change_case.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ascii_letters.h"
#include "support/case_name.h"

namespace {

// ASCII letters only: what is tested here is which part of the name changes
// and what the rules for letters are asked.
bool MapAscii(const void*, const char* text, bool upper, char* result, size_t capacity) {
  return MapAsciiLetters(text, upper, result, capacity);
}

const LetterCaseMapping kAscii{MapAscii, nullptr};

struct CaseCase {
  const char* source;
  CaseChange change;
  const char* expected;
};

const CaseChange kLower{false, false};
const CaseChange kUpper{true, false};
const CaseChange kExtensionLower{false, true};
const CaseChange kExtensionUpper{true, true};

class ChangeCaseTable : public testing::TestWithParam<CaseCase> {};

TEST_P(ChangeCaseTable, ChangesThePartAsked) {
  const CaseCase& c = GetParam();
  char result[kNameBufferSize] = "junk";
  Output out;
  ASSERT_TRUE(ChangeCase(c.source, result, c.change, SingleByteModel(), kAscii, out));
  EXPECT_STREQ(result, c.expected);
  EXPECT_EQ(out.pending, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeCaseTable,
    testing::Values(CaseCase{"IMG_0001.JPG", kLower, "img_0001.jpg"},
                    CaseCase{"Read Me.txt", kUpper, "READ ME.TXT"},
                    CaseCase{"IMG_0001.JPG", kExtensionLower, "IMG_0001.jpg"},
                    CaseCase{"img_0001.Jpeg", kExtensionUpper, "img_0001.JPEG"},
                    CaseCase{"Archive.TAR.GZ", kExtensionLower, "Archive.TAR.gz"},  // the last dot only
                    CaseCase{"README", kExtensionLower, "README"},                  // no dot, no extension
                    CaseCase{".PROFILE", kExtensionLower, ".profile"},              // the whole name is the extension
                    CaseCase{"NAME.", kExtensionLower, "NAME."},
                    CaseCase{"already.jpg", kExtensionLower, "already.jpg"},
                    CaseCase{"", kUpper, ""}),
    [](const testing::TestParamInfo<CaseCase>& info) {
      const CaseChange& change = info.param.change;
      std::string asked = std::string(change.extensionOnly ? "extension_" : "") + (change.upper ? "upper" : "lower");
      return CaseName(info.index, {info.param.source, asked});
    });

// A double-byte code page as the system may describe one, whose second
// bytes may be anything: 0x83 0x2E is one character, and its second byte
// starts no extension.
TEST(ChangeCase, TheExtensionStartsOnACharacter) {
  bool lead[256] = {};
  lead[0x83] = true;
  const CharModel model = ModelForCodePage(0, lead);
  char result[kNameBufferSize];
  Output out;
  ASSERT_TRUE(ChangeCase("A.B\x83.C", result, kExtensionLower, model, kAscii, out));
  EXPECT_STREQ(result, "A.b\x83.c");
  ASSERT_TRUE(ChangeCase("AB.C\x83.", result, kExtensionLower, model, kAscii, out));
  EXPECT_STREQ(result, "AB.c\x83.");
}

// Records what the rewrite asks of the rules for letters, and answers as told.
struct Recording {
  mutable std::vector<std::string> texts;
  mutable std::vector<size_t> capacities;
  mutable bool askedUpper = false;
  bool fits = true;

  LetterCaseMapping Letters() const {
    LetterCaseMapping letters;
    letters.context = this;
    letters.map = [](const void* context, const char* text, bool upper, char* result, size_t capacity) {
      const Recording& r = *static_cast<const Recording*>(context);
      r.texts.push_back(text);
      r.capacities.push_back(capacity);
      r.askedUpper = upper;
      if (!r.fits) {
        std::memset(result, 'Z', capacity);  // what a mapping may leave in a buffer it could not fill
        return false;
      }
      return MapAscii(nullptr, text, upper, result, capacity);
    };
    return letters;
  }
};

TEST(ChangeCase, TheRulesGetThePartAndTheRoomLeftInTheNameBuffer) {
  Recording recording;
  char result[kNameBufferSize];
  Output out;
  ASSERT_TRUE(ChangeCase("photo.JPG", result, kExtensionLower, SingleByteModel(), recording.Letters(), out));
  ASSERT_TRUE(ChangeCase("photo.JPG", result, kUpper, SingleByteModel(), recording.Letters(), out));
  EXPECT_TRUE(recording.askedUpper);
  EXPECT_EQ(recording.texts, (std::vector<std::string>{".JPG", "photo.JPG"}));
  EXPECT_EQ(recording.capacities, (std::vector<size_t>{kNameBufferSize - 5, kNameBufferSize}));
}

TEST(ChangeCase, AnOutcomeThatDoesNotFitIsRefusedAsAnyTooLongName) {
  Recording recording;
  recording.fits = false;
  char result[kNameBufferSize + 16];
  std::memset(result, 'Q', sizeof result);
  Output out;
  EXPECT_FALSE(ChangeCase("name.ext", result, kExtensionUpper, SingleByteModel(), recording.Letters(), out));
  EXPECT_EQ(out.pending, "Error: The new name is too long.\n");
  EXPECT_STREQ(result, "");
  EXPECT_EQ(result[kNameBufferSize], 'Q');
}

}  // namespace
