#include "run/name_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> InByteOrder(const NameList& list) {
  std::unique_ptr<SortedName[]> sorted = NamesInByteOrder(list);
  std::vector<std::string> names;
  for (size_t i = 0; i < list.count; ++i) names.push_back(sorted[i].name);
  return names;
}

// Names that tie in their first bytes, end within them, or hold bytes above
// 0x7F (which sort after every ASCII byte).
TEST(NamesInByteOrder, SortsByUnsignedBytesWhereTheFirstEightTieOrEndEarly) {
  const std::vector<std::string> names = {
      "abcdefgh2", "abcdefgh", "abcdefg", "abcdefgh1", "b", "\xc3\xa9t\xc3\xa9", "a",
      "abcdefgh\xff", "ab\x01", "ab", "zzzzzzzzz", "\x7f", "abcdefgg\xff", "a b",
  };
  NameList list;
  for (const std::string& name : names) ASSERT_TRUE(AppendName(list, name.c_str(), NameExactness::kExact));
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());  // std::string compares bytes as unsigned
  EXPECT_EQ(InByteOrder(list), expected);
  EXPECT_EQ(NameIsExact(list.bytes), NameExactness::kExact);
  ReleaseNameList(list);
}

// The last names end at the very end of the list's block, where fewer than
// eight bytes are left to build their sort keys from.
TEST(NamesInByteOrder, ShortNamesAtTheEndOfTheBlock) {
  NameList list;
  const std::string filler(100, 'm');
  while (list.capacity == 0 || list.capacity - list.used > filler.size() + 2 + 20) {
    ASSERT_TRUE(AppendName(list, filler.c_str(), NameExactness::kExact));
  }
  // Then "" (2 bytes with its zero and mark), "b" and "a" (3 each) fill the rest.
  std::string last(list.capacity - list.used - 2 - 8, 'z');
  ASSERT_TRUE(AppendName(list, last.c_str(), NameExactness::kNotShown));
  ASSERT_TRUE(AppendName(list, "", NameExactness::kExact));
  ASSERT_TRUE(AppendName(list, "b", NameExactness::kExact));
  ASSERT_TRUE(AppendName(list, "a", NameExactness::kExact));
  ASSERT_EQ(list.used, list.capacity);
  std::vector<std::string> sorted = InByteOrder(list);
  ASSERT_EQ(sorted.size(), list.count);
  EXPECT_EQ(sorted[0], "");
  EXPECT_EQ(sorted[1], "a");
  EXPECT_EQ(sorted[2], "b");
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  ReleaseNameList(list);
}

}  // namespace
