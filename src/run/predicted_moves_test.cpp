#include "run/predicted_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform_fake.h"

namespace {

bool Taken(PredictedMoves& moves, const Platform& platform, const std::string& name) {
  NameQuery query;
  QueryName(moves, platform, name.c_str(), query);
  return NameTaken(moves, platform, query);
}

bool Freed(PredictedMoves& moves, const Platform& platform, const std::string& name) {
  NameQuery query;
  QueryName(moves, platform, name.c_str(), query);
  return NameFreed(moves, platform, query);
}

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
  for (int i = 0; i < 60000; ++i) {
    NameQuery query;
    QueryName(moves, platform, to[i].c_str(), query);
    ASSERT_FALSE(NameTaken(moves, platform, query));
    RecordMove(moves, platform, from[i].c_str(), to[i].c_str(), query);
  }
  ASSERT_FALSE(moves.newKeysBeyond.empty());
  for (int i : {0, 1000, 29999, 59999}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Taken(moves, platform, to[i]));
    EXPECT_FALSE(Taken(moves, platform, from[i]));
    EXPECT_TRUE(Freed(moves, platform, from[i]));
    EXPECT_FALSE(Freed(moves, platform, to[i]));
  }
  EXPECT_FALSE(Taken(moves, platform, "brand_new_text_60000_end"));
  EXPECT_FALSE(Freed(moves, platform, "old_name_number_"));
}

}  // namespace
