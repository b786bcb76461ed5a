/*
 * Pins down how a code page becomes a character model, and how counting and comparing follow from
 * it. Most cases build page 932 through ModelForCodePage and then read the same bytes under
 * single-byte and UTF-8 models. The byte strings show that a result depends on the model as much
 * as on the text, so a change to a range or to the UTF-8 checks shows up here as a different
 * count.
 */
#include "rewrite/char_model.h"

#include <gtest/gtest.h>

namespace {

TEST(CharModel, PublishedLeadByteRanges) {
  // For 932 the pairs pin both ends of two ranges: 0x80 is out and 0x81 in, 0x9F in and 0xA0 out,
  // 0xDF out and 0xE0 in, 0xFC in and 0xFD out.
  struct {
    int codePage;
    unsigned char lead, notLead;
  } cases[] = {
      {932, 0x81, 0x80}, {932, 0x9F, 0xA0}, {932, 0xE0, 0xDF}, {932, 0xFC, 0xFD},
      {936, 0x81, 0x80}, {936, 0xFE, 0xFF}, {949, 0xFE, 0x7F}, {950, 0x81, 0xFF},
      {1361, 0xD3, 0xD4}, {1361, 0xD8, 0xDF}, {1361, 0xF9, 0xFA},
  };
  for (const auto& c : cases) {
    CharModel model = ModelForCodePage(c.codePage, nullptr);
    EXPECT_EQ(model.charSet, CharSet::kDoubleByte);
    // The cast makes a failure print the byte as a number instead of a raw character.
    EXPECT_TRUE(model.leadByte[c.lead]) << c.codePage << " " << int(c.lead);
    EXPECT_FALSE(model.leadByte[c.notLead]) << c.codePage << " " << int(c.notLead);
  }
}

TEST(CharModel, OtherCodePages) {
  EXPECT_EQ(ModelForCodePage(1252, nullptr).charSet, CharSet::kSingleByte);
  EXPECT_EQ(ModelForCodePage(65000, nullptr).charSet, CharSet::kSingleByte);
  EXPECT_EQ(ModelForCodePage(65001, nullptr).charSet, CharSet::kUtf8);
  // Page 20932 takes its lead bytes from this table, so 0xA1 is one and its neighbour 0xA2 is not.
  bool reported[256] = {};
  reported[0xA1] = true;
  CharModel other = ModelForCodePage(20932, reported);
  EXPECT_EQ(other.charSet, CharSet::kDoubleByte);
  EXPECT_TRUE(other.leadByte[0xA1]);
  EXPECT_FALSE(other.leadByte[0xA2]);
  // The built-in ranges win over the system's account.
  EXPECT_FALSE(ModelForCodePage(932, reported).leadByte[0xA1]);
}

TEST(CharModel, CharacterCount) {
  CharModel sjis = ModelForCodePage(932, nullptr);
  EXPECT_EQ(CharacterCount(sjis, ""), 0);
  EXPECT_EQ(CharacterCount(sjis, "abc"), 3);
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(CharacterCount(sjis, "\x83\x41" "b"), 2);
  EXPECT_EQ(CharacterCount(sjis, "\x83\x5C"), 1);    // any byte may follow a lead byte
  EXPECT_EQ(CharacterCount(sjis, "ab\x83"), 2);      // a lone lead byte ends the text
  EXPECT_EQ(CharacterCount(SingleByteModel(), "\x83\x41"), 2);
  EXPECT_EQ(CharacterCount(Utf8Model(), "caf\xC3\xA9"), 4);
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xE2\x82\xAC\xF0\x9F\x98\x80"), 2);
  // Malformed sequences: overlong, surrogate, beyond U+10FFFF, cut off.
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xC0\xAF"), 2);
  // The three overlong bytes count one each, and with a and b that makes 5.
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xE0\x80\x80" "ab"), 5);
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xE0\xA0\x80"), 1);  // the smallest three-byte form
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xF0\x80\x80\x80"), 4);
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xF0\x90\x80\x80"), 1);  // the smallest four-byte form
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xED\xA0\x80"), 3);
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xF4\x90\x80\x80"), 4);
  EXPECT_EQ(CharacterCount(Utf8Model(), "\xE2\x82"), 2);
}

TEST(CharModel, NameTextsEqual) {
  CharModel sjis = ModelForCodePage(932, nullptr);
  EXPECT_TRUE(NameTextsEqual(sjis, "abc", "abc"));
  EXPECT_FALSE(NameTextsEqual(sjis, "abc", "Abc"));
  EXPECT_FALSE(NameTextsEqual(sjis, "abc", "ab"));
  EXPECT_TRUE(NameTextsEqual(sjis, "..\x83", ".."));  // a trailing lone lead byte ends the text
  EXPECT_FALSE(NameTextsEqual(SingleByteModel(), "..\x83", ".."));
  EXPECT_FALSE(NameTextsEqual(sjis, "\x83\x41", "\x83\x42"));
}

}  // namespace
