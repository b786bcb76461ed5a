// Where the walk stops: the mounts and the folders it never enters, and
// whether a folder it entered is still where its lines name it.

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform_posix.h"

namespace {

constexpr int kNoFollow = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr unsigned kAsked = STATX_TYPE | STATX_MODE | STATX_UID | STATX_INO | STATX_MNT_ID;

dev_t DeviceOf(const struct statx& st) { return makedev(st.stx_dev_major, st.stx_dev_minor); }

// Another mount than the start's: the root of a mount, where the system
// tells that; else another mount id, where it gives one; else another
// device. A bind mount shares the device of what it shows, so the device
// alone cannot tell it.
bool IsAnotherMount(const struct statx& st, const WalkStart& start) {
  if ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0) {
    return true;
  }
  if (start.mountIdKnown && (st.stx_mask & STATX_MNT_ID) != 0 && st.stx_mnt_id != start.mountId) return true;
  return DeviceOf(st) != start.device;
}

// A folder that the path from the start already passes through: entering
// it would walk that part of the tree again.
bool IsOnPath(const struct statx& st, const WalkStep& at) {
  dev_t device = DeviceOf(st);
  for (const WalkStep* step = &at; step != nullptr; step = step->parent) {
    if (step->device == device && step->inode == st.stx_ino) return true;
  }
  return false;
}

bool MayEnter(const struct statx& st, const WalkStart& start, const WalkStep& at) {
  return (st.stx_mask & STATX_TYPE) != 0 && S_ISDIR(st.stx_mode) && !IsAnotherMount(st, start) && !IsOnPath(st, at);
}

FolderOwner OwnerOf(const struct statx& st) {
  FolderOwner owner;
  owner.known = (st.stx_mask & (STATX_MODE | STATX_UID)) == (STATX_MODE | STATX_UID);
  owner.mode = st.stx_mode;
  owner.uid = st.stx_uid;
  return owner;
}

}  // namespace

const FileSystemFacts& LearnFileSystem(int dirFd, FileSystemFacts& facts) {
  if (facts.asked) return facts;
  facts.asked = true;
  struct statfs volume;
  if (fstatfs(dirFd, &volume) != 0) return facts;
  facts.known = true;
  facts.type = static_cast<unsigned long>(volume.f_type);
  facts.readOnly = (volume.f_flags & ST_RDONLY) != 0;
  if (volume.f_namelen > 0) facts.longestName = static_cast<size_t>(volume.f_namelen);
  return facts;
}

bool LearnWalkStart(int startFd, WalkStart& start, WalkStep& step) {
  struct statx st;
  if (statx(startFd, "", AT_EMPTY_PATH, kAsked, &st) != 0) return false;
  start.device = DeviceOf(st);
  start.mountIdKnown = (st.stx_mask & STATX_MNT_ID) != 0;
  start.mountId = st.stx_mnt_id;
  step.device = start.device;
  step.inode = st.stx_ino;
  step.owner = OwnerOf(st);
  return true;
}

SubdirectoryKind KindOfSubdirectory(int dirFd, const char* name, const WalkStart& start, const WalkStep& at) {
  struct statx st;
  if (statx(dirFd, name, kNoFollow, kAsked, &st) != 0) return SubdirectoryKind::kNotKnown;
  return MayEnter(st, start, at) ? SubdirectoryKind::kEntered : SubdirectoryKind::kPassedOver;
}

SubdirectoryKind MayEnterOpened(int fd, const WalkStart& start, const WalkStep& at, WalkStep& step) {
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, kAsked, &st) != 0) return SubdirectoryKind::kNotKnown;
  if (!MayEnter(st, start, at)) return SubdirectoryKind::kPassedOver;
  step.device = DeviceOf(st);
  step.inode = st.stx_ino;
  step.owner = OwnerOf(st);
  step.checkedAt = *start.readings;
  return SubdirectoryKind::kEntered;
}

namespace {

constexpr size_t kMostPathBytes = 4000;  // below PATH_MAX with its zero

// The folder of `run[last]` opened from `dirFd` through the names of
// `run[first]` down to `run[last]` (`names`, '/' between them), following no
// link and crossing no mount; -1 when that leads to no folder or to another
// than the walk entered. Without openat2, one name at a time.
int OpenThroughNames(int dirFd, const std::vector<const WalkStep*>& run, size_t first, size_t last,
                     const std::string& names) {
  struct open_how how {};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV | RESOLVE_NO_MAGICLINKS | RESOLVE_BENEATH;
  int fd = static_cast<int>(syscall(SYS_openat2, dirFd, names.c_str(), &how, sizeof how));
  if (fd < 0 && errno != ENOSYS && errno != EPERM) return -1;
  if (fd < 0) {
    int at = dirFd;
    for (size_t i = first + 1; i-- > last;) {
      int inner = OpenSameFolder(at, *run[i]);
      if (at != dirFd) close(at);
      if (inner < 0) return -1;
      at = inner;
    }
    return at;
  }
  if (!IsFolderOf(fd, *run[last])) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool IsFolderOf(int fd, const WalkStep& step) {
  struct statx st;
  return statx(fd, "", AT_EMPTY_PATH, STATX_INO, &st) == 0 && DeviceOf(st) == step.device && st.stx_ino == step.inode;
}

int OpenSameFolder(int parentFd, const WalkStep& step) {
  int fd = openat(parentFd, step.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && !IsFolderOf(fd, step)) {
    close(fd);
    return -1;
  }
  return fd;
}

// A name on the path is asked about (one statx) unless it led to its folder
// at the present count of readings. That answer is as good as a new one:
// since it was given, the walk has only opened and closed folders and
// checked paths (the count grows with every reading of entries, and the
// entries of a folder are handled, their lines printed, only after they
// are read), so no line was printed that a move in between would make
// untrue, and a move in between is one that came just after the check
// instead. Thus:
// - the check after a folder's entries asks every name of its path, as the
//   count grew when its names were read;
// - the check right after a folder is opened by its name asks nothing of
//   that name (the open just followed it), nor of the path above when the
//   check after the previous sibling's entries asked it with nothing read
//   since; the first subdirectory of a folder comes after the folder's
//   listing, so its path above is asked again.
// A name that did not lead to its folder is never taken as checked, so a
// folder moved away stays found moved at every check until it is back.
// The names are asked from the highest one down, each in its folder's
// descriptor. Where the walk closed folders (HeldFolders), a run of their
// names is followed in one resolution that takes no link and leaves no
// mount, and the folder it ends in must be the one the walk entered there;
// a name inside such a run is not taken as checked.
bool StillOnItsPath(const WalkStart& start, const WalkStep& step) {
  uint64_t now = *start.readings;
  const WalkStep* highest = nullptr;
  for (const WalkStep* at = &step; at->parent != nullptr; at = at->parent) {
    if (at->checkedAt != now) highest = at;
  }
  if (highest == nullptr) return true;
  std::vector<const WalkStep*>& down = start.held->reaching;
  down.clear();
  for (const WalkStep* at = &step; at != highest; at = at->parent) down.push_back(at);
  down.push_back(highest);
  const WalkStep* above = highest->parent;
  for (; above->fd < 0; above = above->parent) down.push_back(above);  // the start stays open
  int dirFd = above->fd;
  bool transient = false;  // `dirFd` was opened for the check
  bool onItsPath = true;
  std::string& names = start.held->names;
  for (size_t i = down.size(); onItsPath && i-- > 0;) {
    const WalkStep* at = down[i];
    int next = at->fd;
    bool opened = next < 0;
    if (opened) {
      // The run of closed folders from here down, as far as one path holds.
      size_t first = i;
      names = at->name;
      for (; i > 0 && down[i - 1]->fd < 0 && names.size() + 1 + down[i - 1]->name.size() < kMostPathBytes; --i) {
        names.append(1, '/').append(down[i - 1]->name);
      }
      at = down[i];
      next = OpenThroughNames(dirFd, down, first, i, names);
      onItsPath = next >= 0;
    } else if (at->checkedAt != now) {
      struct statx st;
      onItsPath = statx(dirFd, at->name.c_str(), kNoFollow, STATX_INO, &st) == 0 && DeviceOf(st) == at->device &&
                  st.stx_ino == at->inode;
    }
    if (onItsPath) at->checkedAt = now;
    if (transient) close(dirFd);
    dirFd = next;
    transient = opened;
  }
  if (transient && dirFd >= 0) close(dirFd);
  return onItsPath;
}
