#include "run/undo_preview.h"

#include <utility>

bool ForeseenOnDisk(const ForeseenNames& names, const DirectorySearch& search, const char* name, std::string& onDisk) {
  std::string key;
  search.NameKey(name, key);
  auto found = names.byKey.find(key);
  if (found == names.byKey.end()) {
    onDisk.assign(name);
    return true;
  }
  onDisk = found->second.onDisk;
  return found->second.present;
}

namespace {

class UndoPreview : public DirectorySearch {
 public:
  UndoPreview(std::unique_ptr<DirectorySearch> search, ForeseenNames& names)
      : search_(std::move(search)), names_(names) {}

  bool NextName(char* name, size_t capacity) override { return search_->NextName(name, capacity); }
  NameExactness NameIsExact() override { return search_->NameIsExact(); }

  // The entry that bears `from` now must be there, the system must allow
  // the rename, and `to` must be free now, or be `from` itself in another
  // spelling. A foreseen rename is made in one step, so it never strands an
  // entry.
  RenameResult Rename(const char* from, const char* to) override {
    RenameResult result;
    std::string fromOnDisk;
    if (!Present(from, fromOnDisk)) return result;
    if (!search_->MayRename(fromOnDisk.c_str(), to)) {
      result.kind = RenameOutcome::kRefused;
      return result;
    }
    std::string fromKey, toKey;
    search_->NameKey(from, fromKey);
    search_->NameKey(to, toKey);
    if (toKey != fromKey) {
      auto taken = names_.byKey.find(toKey);
      if (taken != names_.byKey.end() ? taken->second.present
                                      : search_->EntryExists(to) && !search_->NamesSameEntry(fromOnDisk.c_str(), to)) {
        result.kind = RenameOutcome::kTaken;
        return result;
      }
      names_.byKey[fromKey] = ForeseenName{};
    }
    ForeseenName& moved = names_.byKey[toKey];
    moved.present = true;
    moved.onDisk = std::move(fromOnDisk);
    result.kind = RenameOutcome::kDone;
    return result;
  }

  bool EntryExists(const char* name) override {
    std::string onDisk;
    return Present(name, onDisk);
  }
  bool NamesSameEntry(const char* from, const char* to) override { return search_->NamesSameEntry(from, to); }
  bool MayRename(const char* from, const char* to) override {
    std::string onDisk;
    ForeseenOnDisk(names_, *search_, from, onDisk);
    return search_->MayRename(onDisk.c_str(), to);
  }
  void NameKey(const char* name, std::string& key) const override { search_->NameKey(name, key); }

  // The undo opens each directory by its path, never by a walk.
  bool ReadSubdirectories(std::vector<std::string>& names) override { return search_->ReadSubdirectories(names); }
  std::unique_ptr<DirectorySearch> OpenSubdirectory(size_t) override { return nullptr; }

 private:
  // An entry bears `name` now: one that a foreseen rename gave it, or the
  // one on disk when no foreseen rename touched the name.
  bool Present(const char* name, std::string& onDisk) {
    std::string key;
    search_->NameKey(name, key);
    auto found = names_.byKey.find(key);
    if (found != names_.byKey.end()) {
      onDisk = found->second.onDisk;
      return found->second.present;
    }
    onDisk.assign(name);
    return search_->EntryExists(name);
  }

  std::unique_ptr<DirectorySearch> search_;
  ForeseenNames& names_;
};

}  // namespace

std::unique_ptr<DirectorySearch> UndoPreviewSearch(std::unique_ptr<DirectorySearch> search, ForeseenNames& names) {
  return std::unique_ptr<DirectorySearch>(new UndoPreview(std::move(search), names));
}
