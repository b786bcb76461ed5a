#include "run/predicting_search.h"

#include <string>
#include <utility>

#include "run/predicted_moves.h"

namespace {

// Names the run has taken are never left again within it: each entry is
// renamed at most once, and only names that are free receive one. So a
// name taken by a foreseen rename stays taken.
class Predicting : public DirectorySearch {
 public:
  explicit Predicting(std::unique_ptr<DirectorySearch> search) : search_(std::move(search)) {}

  bool NextName(char* name, size_t capacity) override {
    if (!search_->NextName(name, capacity)) return false;
    ++moves_.expectedMoves;  // each entry moves at most once
    return true;
  }
  NameExactness NameIsExact() override { return search_->NameIsExact(); }

  // A foreseen rename is made in one step, so it never strands an entry.
  RenameResult Rename(const char* from, const char* to) override {
    RenameResult result;
    if (!search_->MayRename(from, to)) {
      result.kind = RenameOutcome::kRefused;
    } else if (ClaimMove(moves_, *search_, from, to)) {
      result.kind = RenameOutcome::kDone;
    } else {
      result.kind = moves_.outOfMemory ? RenameOutcome::kNotForeseen : RenameOutcome::kTaken;
    }
    return result;
  }

  bool EntryExists(const char* name) override { return search_->EntryExists(name); }
  bool NamesSameEntry(const char* from, const char* to) override { return search_->NamesSameEntry(from, to); }
  bool MayRename(const char* from, const char* to) override { return search_->MayRename(from, to); }
  void NameKey(const char* name, std::string& key) const override { search_->NameKey(name, key); }

  bool ReadSubdirectories(std::vector<std::string>& names) override { return search_->ReadSubdirectories(names); }
  std::unique_ptr<DirectorySearch> OpenSubdirectory(size_t index) override {
    std::unique_ptr<DirectorySearch> subdirectory = search_->OpenSubdirectory(index);
    return subdirectory == nullptr ? nullptr : PredictingSearch(std::move(subdirectory));
  }

 private:
  std::unique_ptr<DirectorySearch> search_;
  PredictedMoves moves_;
};

}  // namespace

std::unique_ptr<DirectorySearch> PredictingSearch(std::unique_ptr<DirectorySearch> search) {
  return std::unique_ptr<DirectorySearch>(new Predicting(std::move(search)));
}
