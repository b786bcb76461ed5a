#include "run/handling_order.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kNone = kWaitsForNone;

struct OrderCase {
  const char* what;
  std::vector<uint32_t> waitsFor;
  std::vector<uint32_t> order;
};

class HandlingOrderCases : public testing::TestWithParam<OrderCase> {};

TEST_P(HandlingOrderCases, GivesTheOrder) {
  EXPECT_EQ(HandlingOrder(GetParam().waitsFor), GetParam().order) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlingOrderCases,
    testing::Values(OrderCase{"nothing waits: numbering order", {kNone, kNone, kNone}, {0, 1, 2}},
                    OrderCase{"none", {}, {}},
                    // 001..004 up by one: each waits for the next, 004 -> 005 is free.
                    OrderCase{"a shift up: from the free end", {1, 2, 3, kNone}, {3, 2, 1, 0}},
                    // down by one: each waits for the one before, which goes first anyway.
                    OrderCase{"a shift down", {kNone, 0, 1, 2}, {0, 1, 2, 3}},
                    OrderCase{"a swap keeps numbering order", {1, 0}, {0, 1}},
                    OrderCase{"a cycle, then its tail", {kNone, 3, 1, 2, 1}, {0, 1, 2, 3, 4}},
                    OrderCase{"a tail into a cycle found later", {2, 2, 3, 2}, {2, 3, 0, 1}},
                    OrderCase{"two wait for one", {2, 2, kNone}, {2, 0, 1}},
                    OrderCase{"chains after one another", {kNone, 2, kNone, kNone, 3}, {0, 2, 1, 3, 4}}));

// A long shift is followed without recursion, one entry after another.
TEST(HandlingOrder, ALongChainIsRenamedFromItsFreeEnd) {
  const uint32_t count = 1000000;
  std::vector<uint32_t> waitsFor(count);
  for (uint32_t i = 0; i + 1 < count; ++i) waitsFor[i] = i + 1;
  waitsFor[count - 1] = kNone;
  std::vector<uint32_t> order = HandlingOrder(waitsFor);
  ASSERT_EQ(order.size(), count);
  for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(order[i], count - 1 - i);
}

}  // namespace
