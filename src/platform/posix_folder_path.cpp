// A folder entered by its exact name, as the walk enters one, so that the
// undo reaches each folder of its report the way the run reached it: one
// part at a time from the start, never by a path that the system would
// resolve (following links, crossing mounts, limited to PATH_MAX).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform_posix.h"

namespace {

// A mount of the same file system (a bind mount) keeps the device number;
// statx tells its root apart where the kernel gives that attribute.
bool IsMountRoot(int fd) {
#ifdef STATX_ATTR_MOUNT_ROOT
  struct statx st;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &st) == 0 && (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
    return (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
#else
  (void)fd;
#endif
  return false;
}

}  // namespace

int EnterFolderAt(int dirFd, const char* name, dev_t startDevice) {
  // A hidden folder ("." and ".." too) is not entered, and a name with a
  // separator is no one entry's.
  if (name[0] == 0 || name[0] == '.' || std::strchr(name, '/') != nullptr) return -1;
  int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_dev != startDevice || IsMountRoot(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}
