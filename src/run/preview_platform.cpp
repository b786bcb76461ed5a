#include "run/preview_platform.h"

#include <string>
#include <utility>

#include "run/predicted_moves.h"

namespace {

// Names the run has taken are never left again within it: each entry is
// renamed at most once, and only names that are free receive one. So a
// name taken by a predicted rename stays taken.
class PredictingSearch : public DirectorySearch {
 public:
  // The first name comes with the search's start.
  PredictingSearch(const Platform& platform, std::unique_ptr<DirectorySearch> search)
      : platform_(platform), search_(std::move(search)) {
    moves_.expectedMoves = 1;
  }

  bool NextName(char* name, size_t capacity) override {
    if (!search_->NextName(name, capacity)) return false;
    ++moves_.expectedMoves;  // each entry moves at most once
    return true;
  }
  bool NameIsExact() override { return search_->NameIsExact(); }

  // A predicted rename is made in one step, so it never strands an entry.
  bool Rename(const char* from, const char* to, std::string&) override {
    if (!search_->MayRename(from, to)) return false;
    QueryName(moves_, platform_, to, query_);
    // One look-up of the disk for each rename; the second only when the
    // name is there.
    bool present = search_->EntryExists(to);
    if (NameTaken(moves_, platform_, query_)) return false;
    if (present && !NameFreed(moves_, platform_, query_) && !search_->NamesSameEntry(from, to)) return false;
    RecordMove(moves_, platform_, from, to, query_);
    return true;
  }

  bool EntryExists(const char* name) override { return search_->EntryExists(name); }
  bool NamesSameEntry(const char* from, const char* to) override { return search_->NamesSameEntry(from, to); }
  bool MayRename(const char* from, const char* to) override { return search_->MayRename(from, to); }

 private:
  const Platform& platform_;
  std::unique_ptr<DirectorySearch> search_;
  PredictedMoves moves_;
  NameQuery query_;
};

class PreviewPlatform : public Platform {
 public:
  // The separators are asked for every byte of every new name: kept here,
  // they cost one call instead of two.
  explicit PreviewPlatform(Platform& system) : system_(system) {
    for (int c = 0; c < 256; ++c) separators_[c] = system.IsPathSeparator(static_cast<char>(c));
  }

  void PrepareArguments(int& argc, char**& argv) override { system_.PrepareArguments(argc, argv); }
  bool ArgumentsHeldExactly() const override { return system_.ArgumentsHeldExactly(); }
  const CharModel& NameModel() const override { return system_.NameModel(); }
  bool StandardOutputIsTerminal() const override { return system_.StandardOutputIsTerminal(); }
  bool HighBytesAreControls() const override { return system_.HighBytesAreControls(); }
  bool ShellExpandsWildcards() const override { return system_.ShellExpandsWildcards(); }
  bool IsPathSeparator(char c) const override { return separators_[static_cast<unsigned char>(c)]; }
  void NameKey(const char* name, std::string& key) const override { system_.NameKey(name, key); }
  void CatchSignals() override { system_.CatchSignals(); }
  bool StopRequested() const override { return system_.StopRequested(); }
  void EndIfStopRequested() override { system_.EndIfStopRequested(); }

  std::unique_ptr<DirectorySearch> StartSearch(const char* pattern, char* name, size_t capacity) override {
    std::unique_ptr<DirectorySearch> search = system_.StartSearch(pattern, name, capacity);
    if (search == nullptr) return nullptr;
    return std::unique_ptr<DirectorySearch>(new PredictingSearch(system_, std::move(search)));
  }

  bool MapLetterCase(const char* text, bool upper, char* result, size_t capacity) const override {
    return system_.MapLetterCase(text, upper, result, capacity);
  }

 private:
  Platform& system_;
  bool separators_[256];
};

}  // namespace

std::unique_ptr<Platform> PreviewOf(Platform& system) {
  return std::unique_ptr<Platform>(new PreviewPlatform(system));
}
