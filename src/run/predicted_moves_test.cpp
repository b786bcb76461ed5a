#include "run/predicted_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform_fake.h"

namespace {

// Moves past the store's reach are kept by key instead, and answered the same.
TEST(PredictedMoves, MovesPastTheStoresReachAreStillAnswered) {
  FakePlatform platform;
  std::unique_ptr<DirectorySearch> directory = platform.OpenSearch("*");
  PredictedMoves moves;
  moves.chunkLimit = 1;
  std::vector<std::string> from, to;
  for (int i = 0; i < 60000; ++i) {
    from.push_back("old_name_number_" + std::to_string(i));
    to.push_back("brand_new_text_" + std::to_string(i) + "_end");
  }
  for (int i = 0; i < 60000; ++i) ASSERT_TRUE(ClaimMove(moves, *directory, from[i].c_str(), to[i].c_str()));
  ASSERT_FALSE(moves.newKeysBeyond.empty());
  // The old names are on disk now, as an entry that has not yet moved would be.
  platform.directory.entries = from;
  for (int i : {0, 1000, 29999, 59999}) {
    SCOPED_TRACE(i);
    // Taken by a move: refused even though no entry bears it.
    EXPECT_FALSE(ClaimMove(moves, *directory, "x", to[i].c_str()));
    // Freed by a move: given, although the directory still lists it.
    EXPECT_TRUE(ClaimMove(moves, *directory, ("y" + std::to_string(i)).c_str(), from[i].c_str()));
    EXPECT_FALSE(ClaimMove(moves, *directory, "z", from[i].c_str()));
  }
  EXPECT_TRUE(ClaimMove(moves, *directory, "w", "brand_new_text_60000_end"));
  platform.directory.entries.push_back("old_name_number_");
  EXPECT_FALSE(ClaimMove(moves, *directory, "v", "old_name_number_"));
}

}  // namespace
