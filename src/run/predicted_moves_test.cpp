#include "run/predicted_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_fake.h"

namespace {

// Moves past the store's reach are kept by key instead, and answered the same.
TEST(PredictedMoves, MovesPastTheStoresReachAreStillAnswered) {
  FakePlatform platform;
  PredictedMoves moves;
  moves.chunkLimit = 1;
  std::vector<std::string> from, to;
  for (int i = 0; i < 60000; ++i) {
    from.push_back("old_name_number_" + std::to_string(i));
    to.push_back("brand_new_text_" + std::to_string(i) + "_end");
  }
  for (int i = 0; i < 60000; ++i) RecordMove(moves, platform, from[i].c_str(), to[i].c_str(), to[i]);
  ASSERT_FALSE(moves.newKeysBeyond.empty());
  for (int i : {0, 1000, 29999, 59999}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(NameTaken(moves, platform, to[i]));
    EXPECT_FALSE(NameTaken(moves, platform, from[i]));
    EXPECT_TRUE(NameFreed(moves, platform, from[i]));
    EXPECT_FALSE(NameFreed(moves, platform, to[i]));
  }
  EXPECT_FALSE(NameTaken(moves, platform, "brand_new_text_60000_end"));
  EXPECT_FALSE(NameFreed(moves, platform, "old_name_number_"));
}

}  // namespace
