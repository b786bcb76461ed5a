#include "run/predicted_moves.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "run/foresight.h"
#include "support/platform_fake.h"

namespace {

// A run's question: the entry `from`, as the listing gave it, takes `to`.
bool ClaimMove(PredictedMoves& moves, DirectorySearch& directory, const char* from, const char* to) {
  moves.oldNamesListed = true;
  return ForeseeingRenamer(directory, moves)->Rename(from, to).kind == RenameOutcome::kDone;
}

// Each move is asked about at once, over enough keys that every value of a
// slot's hash tag comes up: the new name must be taken and the old one
// freed. The old names' index is built at the first question that needs it,
// so every later move must enter it as it is recorded.
TEST(PredictedMoves, EachMoveIsAnsweredRightAfterItIsRecorded) {
  FakePlatform platform;
  std::unique_ptr<DirectorySearch> directory = platform.OpenSearch("*");
  PredictedMoves moves;
  for (int i = 0; i < 20000; ++i) {
    std::string from = "f" + std::to_string(i), to = "t" + std::to_string(i);
    ASSERT_TRUE(ClaimMove(moves, *directory, from.c_str(), to.c_str()));
    EXPECT_FALSE(ClaimMove(moves, *directory, "x", to.c_str())) << to << " was taken";
    // The old name is on disk still, as an entry that has not yet moved is.
    platform.directory.entries = {from};
    std::string later = "y" + std::to_string(i);
    EXPECT_TRUE(ClaimMove(moves, *directory, later.c_str(), from.c_str())) << from << " was freed";
  }
}

// The store keeps of the new name only the bytes in which it differs from
// the old one: each length it records must reach the longest name (259
// bytes on Windows).
TEST(PredictedMoves, LongNamesAndLongSharedPartsAreAnswered) {
  const std::string shared(256, 's');
  struct Names {
    const char* what;
    std::string from, to;
  };
  const Names kNames[] = {
      {"a shared end longer than 255 bytes", "a" + shared, "b" + shared},
      {"a shared start longer than 255 bytes", shared + "a", shared + "b"},
      {"an old name of 259 bytes", std::string(259, 'o'), "n"},
      {"a new name of 259 bytes unlike the old", "m", std::string(259, 'w')},
      {"both, 259 bytes each, the middle differing", "x" + shared + "yz", "x" + shared + "zz"},
  };
  for (const Names& names : kNames) {
    SCOPED_TRACE(names.what);
    FakePlatform platform;
    std::unique_ptr<DirectorySearch> directory = platform.OpenSearch("*");
    PredictedMoves moves;
    ASSERT_TRUE(ClaimMove(moves, *directory, names.from.c_str(), names.to.c_str()));
    EXPECT_FALSE(ClaimMove(moves, *directory, "other", names.to.c_str()));
    platform.directory.entries = {names.from};
    EXPECT_TRUE(ClaimMove(moves, *directory, "later", names.from.c_str()));
    EXPECT_FALSE(ClaimMove(moves, *directory, "third", names.from.c_str()));
  }
}

// Moves past the store's reach are kept by key instead, and answered the
// same; the store fills every chunk it may have, and not one more.
TEST(PredictedMoves, MovesPastTheStoresReachAreStillAnswered) {
  for (size_t chunkLimit : {1, 2}) {
    SCOPED_TRACE(chunkLimit);
    FakePlatform platform;
    std::unique_ptr<DirectorySearch> directory = platform.OpenSearch("*");
    PredictedMoves moves;
    moves.chunkLimit = chunkLimit;
    const int count = 60000 * static_cast<int>(chunkLimit);
    std::vector<std::string> from, to;
    for (int i = 0; i < count; ++i) {
      from.push_back("old_name_number_" + std::to_string(i));
      to.push_back("brand_new_text_" + std::to_string(i) + "_end");
    }
    for (int i = 0; i < count; ++i) ASSERT_TRUE(ClaimMove(moves, *directory, from[i].c_str(), to[i].c_str()));
    ASSERT_FALSE(moves.beyond.empty());
    EXPECT_EQ(moves.chunks.size(), chunkLimit);
    // The old names are on disk now, as an entry that has not yet moved would be.
    platform.directory.entries = from;
    for (int i : {0, 1000, count / 2 - 1, count - 1}) {
      SCOPED_TRACE(i);
      // Taken by a move: refused even though no entry bears it.
      EXPECT_FALSE(ClaimMove(moves, *directory, "x", to[i].c_str()));
      // Freed by a move: given, although the directory still lists it.
      EXPECT_TRUE(ClaimMove(moves, *directory, ("y" + std::to_string(i)).c_str(), from[i].c_str()));
      EXPECT_FALSE(ClaimMove(moves, *directory, "z", from[i].c_str()));
    }
    EXPECT_TRUE(ClaimMove(moves, *directory, "w", ("brand_new_text_" + std::to_string(count) + "_end").c_str()));
    platform.directory.entries.push_back("old_name_number_");
    EXPECT_FALSE(ClaimMove(moves, *directory, "v", "old_name_number_"));
  }
}

}  // namespace
