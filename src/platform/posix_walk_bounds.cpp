// Where the walk stops: the mounts and the folders it never enters, and
// whether a folder it entered is still where its lines name it.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/platform_posix.h"

namespace {

constexpr int kNoFollow = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr unsigned kAsked = STATX_TYPE | STATX_INO | STATX_MNT_ID;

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

}  // namespace

bool LearnWalkStart(int startFd, WalkStart& start, WalkStep& step) {
  struct statx st;
  if (statx(startFd, "", AT_EMPTY_PATH, kAsked, &st) != 0) return false;
  start.device = DeviceOf(st);
  start.mountIdKnown = (st.stx_mask & STATX_MNT_ID) != 0;
  start.mountId = st.stx_mnt_id;
  step.device = start.device;
  step.inode = st.stx_ino;
  return true;
}

SubdirectoryKind KindOfSubdirectory(int dirFd, const char* name, const WalkStart& start, const WalkStep& at) {
  struct statx st;
  if (statx(dirFd, name, kNoFollow, kAsked, &st) != 0) return SubdirectoryKind::kNotKnown;
  return MayEnter(st, start, at) ? SubdirectoryKind::kEntered : SubdirectoryKind::kPassedOver;
}

bool MayEnterOpened(int fd, const WalkStart& start, const WalkStep& at, WalkStep& step) {
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, kAsked, &st) != 0 || !MayEnter(st, start, at)) return false;
  step.device = DeviceOf(st);
  step.inode = st.stx_ino;
  return true;
}

bool StillOnItsPath(const WalkStep& step) {
  for (const WalkStep* at = &step; at->parent != nullptr; at = at->parent) {
    struct statx st;
    if (statx(at->parentFd, at->name.c_str(), kNoFollow, STATX_INO, &st) != 0 || DeviceOf(st) != at->device ||
        st.stx_ino != at->inode) {
      return false;
    }
  }
  return true;
}
