/*
 * Checks numbering from the template text to the finished name. One table sends each template
 * through reading, counting and applying; another looks only at the fault that reading returns.
 * Two separate tests cover the exact length limit of a name buffer and a double-byte character
 * whose second byte looks like a dot.
 */
#include "rewrite/number_template.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The place counts from 0 and goes through EntryNumber, so a case tests the start and step of its
// template as well as the text it produces.
struct NumberCase {
  const char* templateText;
  const char* source;
  size_t place;
  const char* expected;
};

class ApplyNumberTemplateCases : public testing::TestWithParam<NumberCase> {};

TEST_P(ApplyNumberTemplateCases, GivesTheNewName) {
  const NumberCase& c = GetParam();
  NumberTemplate numbering;
  // Reading must succeed before the record is used: on a fault it may be only partly filled.
  ASSERT_EQ(ReadNumberTemplate(c.templateText, &numbering), TemplateFault::kNone);
  // The old content shows that the new name is written from the first byte and ends with its own
  // zero.
  char result[kNameBufferSize] = "junk";
  Output out;
  ASSERT_TRUE(ApplyNumberTemplate(c.source, result, numbering, EntryNumber(numbering, c.place), SingleByteModel(),
                                  out));
  EXPECT_STREQ(result, c.expected);
  // Success must print nothing, since a message is meant for failures only.
  EXPECT_EQ(out.pending, "");
}

// The numbers follow start + place * step: "#{10,-5}" at place 1 gives 10 - 5 = 5. The nine-digit
// case at place 2 gives -999999999 - 2 * 999999999 = -2999999997, which does not fit 32 bits and
// so needs the 64-bit arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyNumberTemplateCases,
    testing::Values(NumberCase{"Trip_###", "IMG_7.JPG", 0, "Trip_001.JPG"},
                    NumberCase{"Trip_###", "IMG_10.JPG", 2, "Trip_003.JPG"},
                    NumberCase{"draft_*", "notes.txt", 0, "draft_notes.txt"},
                    NumberCase{"*_v2", "notes.txt", 5, "notes_v2.txt"},
                    NumberCase{"*_#", "README", 0, "README_1"},
                    NumberCase{"*_#", "backup.tar.gz", 0, "backup.tar_1.gz"},   // the last dot only
                    NumberCase{"*-*", "ab.c", 0, "ab-ab.c"},                    // every '*'
                    NumberCase{"x_#", ".profile", 0, "x_1.profile"},            // the whole name is the extension
                    NumberCase{"*#", "name.", 0, "name1."},
                    NumberCase{"##", "a", 122, "123"},                          // wider than the run: whole
                    NumberCase{"###{0}", "a", 0, "000"},
                    NumberCase{"###{998}", "a", 3, "1001"},
                    NumberCase{"#{10,-5}", "a", 1, "5"},
                    NumberCase{"###{1,-1}", "a", 3, "-002"},                    // '-' then the padded digits
                    NumberCase{"#{-999999999,-999999999}", "a", 2, "-2999999997"},
                    NumberCase{"a{1}#", "f", 0, "a{1}1"},                       // braces elsewhere are text
                    NumberCase{"#x{2}", "f", 0, "1x{2}"},
                    NumberCase{"{#}", "f", 0, "{1}"},
                    NumberCase{"fixed", "photo.jpg", 7, "fixed.jpg"}));  // no mark: the template replaces the stem

// The expected fault may also be kNone, for templates at the edge of what is accepted.
struct FaultCase {
  const char* templateText;
  TemplateFault fault;
};

class ReadNumberTemplateFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(ReadNumberTemplateFaults, RefusesTheTemplate) {
  NumberTemplate numbering;
  EXPECT_EQ(ReadNumberTemplate(GetParam().templateText, &numbering), GetParam().fault);
}

// The last two rows are accepted templates: nine digits are the widest count allowed, and '*' may
// stand on both sides of the run. In "##{1}#" the braces end the first run, so the '#' after them
// starts a second one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumberTemplateFaults,
    testing::Values(FaultCase{"", TemplateFault::kEmpty},
                    FaultCase{"#_#", TemplateFault::kSecondRun},
                    FaultCase{"##{1}#", TemplateFault::kSecondRun},
                    FaultCase{"#{", TemplateFault::kBadCounting},
                    FaultCase{"#{}", TemplateFault::kBadCounting},
                    FaultCase{"#{2", TemplateFault::kBadCounting},
                    FaultCase{"#{x}", TemplateFault::kBadCounting},
                    FaultCase{"#{+2}", TemplateFault::kBadCounting},
                    FaultCase{"#{-}", TemplateFault::kBadCounting},
                    FaultCase{"#{ 2}", TemplateFault::kBadCounting},
                    FaultCase{"#{1,}", TemplateFault::kBadCounting},
                    FaultCase{"#{1,0}", TemplateFault::kBadCounting},
                    FaultCase{"#{1,-0}", TemplateFault::kBadCounting},
                    FaultCase{"#{1,2,3}", TemplateFault::kBadCounting},
                    FaultCase{"#{1000000000}", TemplateFault::kBadCounting},  // ten digits
                    FaultCase{"#{1,0000000001}", TemplateFault::kBadCounting},
                    FaultCase{"#{999999999,-999999999}", TemplateFault::kNone},
                    FaultCase{"*#{0}*", TemplateFault::kNone}));

TEST(ApplyNumberTemplate, ANameTooLongForABufferFails) {
  NumberTemplate numbering;
  // With the 59-byte stem in place of '*', the name is 200 + 59 = 259 bytes, exactly the limit.
  std::string longTemplate(200, 'x');
  longTemplate += "*";
  ASSERT_EQ(ReadNumberTemplate(longTemplate.c_str(), &numbering), TemplateFault::kNone);
  std::string source(59, 'a');
  char result[kNameBufferSize];
  Output out;
  ASSERT_TRUE(ApplyNumberTemplate(source.c_str(), result, numbering, 1, SingleByteModel(), out));
  EXPECT_EQ(std::string(result).size(), kMaxNameLength);
  // The stem stays 59 bytes and fills the buffer again, so it is the final append, that of the
  // two-byte extension, which fails: 261 bytes against 259.
  source += ".e";
  EXPECT_FALSE(ApplyNumberTemplate(source.c_str(), result, numbering, 1, SingleByteModel(), out));
  // The buffer still held the name from the successful call, so this shows that failure clears it.
  EXPECT_STREQ(result, "");
  // The first call printed nothing into the same output, so the message stands alone here.
  EXPECT_EQ(out.pending, "Error: The new name is too long.\n");
}

TEST(ApplyNumberTemplate, TheExtensionStartsOnACharacter) {
  // In code page 932, 0x83 0x2E is one character: its second byte is no dot.
  CharModel model = ModelForCodePage(932, nullptr);
  NumberTemplate numbering;
  ASSERT_EQ(ReadNumberTemplate("*_#", &numbering), TemplateFault::kNone);
  char result[kNameBufferSize];
  Output out;
  // The walk steps over 0x83 0x2E as a whole, which leaves the dot after the first "a" as the last
  // one. The stem is then "a" and the extension ".b\x83.c"; a search by bytes would have put the
  // number after 0x83 and split the character.
  ASSERT_TRUE(ApplyNumberTemplate("a.b\x83.c", result, numbering, 4, model, out));
  EXPECT_STREQ(result, "a_4.b\x83.c");
}

}  // namespace
