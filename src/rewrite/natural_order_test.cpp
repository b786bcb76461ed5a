#include "rewrite/natural_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each name comes before every later one: the order of the table is the
// order, so every pair is checked both ways.
TEST(CompareNaturally, OrdersTheTableAsWritten) {
  const std::vector<std::string> ordered = {
      "",
      "IMG_7.JPG",
      "IMG_9.JPG",
      "IMG_10.JPG",
      "a",
      "a0",
      "a00",
      "a1c",
      "a01b",  // equal value: the run with fewer zeros first, decided there
      "a2",
      "a10",
      "a999999999999999999999999999998",  // 30 digits: no overflow
      "a999999999999999999999999999999",
      "a1000000000000000000000000000000",
      "a:",     // a byte above the digits comes after every run
      "ab",
      "v1",
      "v01",
      "v001",
      "v2",
      "x1y2",
      "x1y10",
      "x01y1",
      "\xc3\xa9t\xc3\xa9",  // beyond ASCII: by the bytes
      "\xc3\xa9t\xc3\xa9" "2",
      "\xc3\xa9t\xc3\xa9" "10",
  };
  for (size_t i = 0; i < ordered.size(); ++i) {
    EXPECT_EQ(CompareNaturally(ordered[i].c_str(), ordered[i].c_str()), 0) << ordered[i];
    for (size_t j = i + 1; j < ordered.size(); ++j) {
      EXPECT_LT(CompareNaturally(ordered[i].c_str(), ordered[j].c_str()), 0) << ordered[i] << " < " << ordered[j];
      EXPECT_GT(CompareNaturally(ordered[j].c_str(), ordered[i].c_str()), 0) << ordered[j] << " > " << ordered[i];
    }
  }
}

TEST(CompareNaturally, NamesWithoutDigitsCompareByTheirBytes) {
  EXPECT_LT(CompareNaturally("B", "a"), 0);
  EXPECT_LT(CompareNaturally("a b", "a-b"), 0);
  EXPECT_LT(CompareNaturally("abc", "abd"), 0);
  EXPECT_LT(CompareNaturally("ab", "ab\x80"), 0);  // bytes above 0x7F are not below ASCII
}

}  // namespace
