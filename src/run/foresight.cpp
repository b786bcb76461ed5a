#include "run/foresight.h"

#include <cstring>

namespace {

class Foreseeing : public DirectoryRenamer {
 public:
  Foreseeing(DirectorySearch& listing, PredictedMoves& moves)
      : listing_(listing), disk_(listing.Renamer()), moves_(moves) {}

  // The entry that bears `from` must be there (an entry the listing gave,
  // which no earlier rename of a run touched, is), the system must allow
  // the rename, and `to` must be free now or borne by that same entry. A
  // name that the directory's listing did not hold is free but for the
  // foreseen moves; else the directory is asked once whether `to` exists,
  // while the store fetches its slot, and a second time only when it does.
  RenameResult Rename(const char* from, const char* to) override {
    RenameResult result;
    result.kind = RenameOutcome::kNotForeseen;
    if (moves_.outOfMemory) return result;
    fromOnDisk_.assign(from);
    KeyOfName(moves_, listing_, to, toName_);
    bool sameName = false;
    if (!moves_.oldNamesListed) {
      KeyOfName(moves_, listing_, from, fromName_);
      if (!LookUpName(moves_, listing_, fromName_, false, fromState_)) return result;
      if (fromState_.touched ? !fromState_.present : !disk_.EntryExists(from)) {
        result.kind = RenameOutcome::kFailed;
        return result;
      }
      if (fromState_.touched) fromOnDisk_ = fromState_.onDisk;
      sameName = fromName_.key == toName_.key;
    }
    if (!disk_.MayRename(fromOnDisk_.c_str(), to)) {
      result.kind = RenameOutcome::kRefused;
      return result;
    }
    bool onDisk = listing_.MayHoldName(to, std::strlen(to)) && (disk_.EntryExists(to) || disk_.ShortNameTaken(to));
    if (!LookUpName(moves_, listing_, toName_, !onDisk, toState_)) return result;
    bool free = toState_.touched ? !toState_.present || sameName
                                 : !onDisk || disk_.NamesSameEntry(fromOnDisk_.c_str(), to);
    if (!free) {
      result.kind = RenameOutcome::kTaken;
      return result;
    }
    if (!RecordMove(moves_, listing_, from, fromOnDisk_, to, toName_)) return result;
    result.kind = RenameOutcome::kDone;
    return result;
  }

  bool EntryExists(const char* name) override {
    KeyOfName(moves_, listing_, name, fromName_);
    if (!LookUpName(moves_, listing_, fromName_, false, fromState_)) return false;
    return fromState_.touched ? fromState_.present
                              : listing_.MayHoldName(name, std::strlen(name)) && disk_.EntryExists(name);
  }

  // As the directory has it: a foreseen rename gives an entry no short name.
  bool ShortNameTaken(const char* name) override { return disk_.ShortNameTaken(name); }

  bool NamesSameEntry(const char* from, const char* to) override {
    std::string a, b;
    return ForeseenOnDisk(moves_, listing_, from, a) && ForeseenOnDisk(moves_, listing_, to, b) &&
           disk_.NamesSameEntry(a.c_str(), b.c_str());
  }

  bool MayRename(const char* from, const char* to) override {
    std::string onDisk;
    return ForeseenOnDisk(moves_, listing_, from, onDisk) && disk_.MayRename(onDisk.c_str(), to);
  }

 private:
  DirectorySearch& listing_;
  DirectoryRenamer& disk_;
  PredictedMoves& moves_;
  // Kept from question to question, so that a rename costs no allocation.
  MoveName fromName_, toName_;
  NameState fromState_, toState_;
  std::string fromOnDisk_;
};

}  // namespace

std::unique_ptr<DirectoryRenamer> ForeseeingRenamer(DirectorySearch& listing, PredictedMoves& moves) {
  return std::unique_ptr<DirectoryRenamer>(new Foreseeing(listing, moves));
}

bool ForeseenOnDisk(PredictedMoves& moves, const DirectorySearch& listing, const char* name, std::string& onDisk) {
  MoveName key;
  NameState state;
  KeyOfName(moves, listing, name, key);
  if (!LookUpName(moves, listing, key, false, state)) return false;
  if (!state.touched) {
    onDisk.assign(name);
    return true;
  }
  onDisk = state.onDisk;
  return state.present;
}

bool ForeseeMoveOfListed(DirectorySearch& listing, PredictedMoves& moves, const char* from, const char* to,
                         MoveName& toName, RenameOutcome* outcome) {
  NameState state;
  if (!LookUpName(moves, listing, toName, true, state)) {
    *outcome = RenameOutcome::kNotForeseen;
    return true;
  }
  if (state.touched) return false;
  if (!listing.Renamer().MayRename(from, to)) {
    *outcome = RenameOutcome::kRefused;
    return true;
  }
  std::string fromOnDisk(from);
  *outcome = RecordMove(moves, listing, from, fromOnDisk, to, toName) ? RenameOutcome::kDone : RenameOutcome::kNotForeseen;
  return true;
}
