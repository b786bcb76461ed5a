// A library preloaded into quibr by the end-to-end suite to play another
// process and an unusual file system: QUIBR_FAULT holds faults separated by
// ';', each done through the real call that it wraps.
//   vanish NAME   NAME is removed just before the first rename
//   appear NAME   a file NAME is made just before the first rename
//   no-flag       renames with flags fail with EINVAL, as on a file system
//                 that refuses RENAME_NOREPLACE
//   unlink-busy NAME  removing the name NAME fails with EBUSY, as for an
//                 entry in use; NAME* stands for every name that begins
//                 with NAME (such as the run's temporary names)
//   no-link       making a hard link fails with EPERM, as on a file system
//                 without hard links (exFAT through FUSE)
//   fail-rename FROM TO  a rename of an entry whose name begins with FROM
//                 to the name TO fails with EIO, as on a failing medium
//   signal-after K SIG  the signal SIG (INT, TERM or HUP) is sent to the
//                 process right after the K-th rename that succeeds, as a
//                 user's Ctrl-C or a kill in the middle of the run
//   unreadable NAME  reading the listing of a directory named NAME (its
//                 last component) fails with EIO, as on a failing medium
//   type-unknown  every entry read from a directory has the type
//                 DT_UNKNOWN, as on file systems that give no type
//                 (some network, FUSE and old ones)
//   swap-link NAME TARGET  the empty directory NAME (from the current
//                 directory) is replaced by a symbolic link to TARGET just
//                 before the first rename, as by another program
// The run collects every name before its first rename, so the first rename
// is the moment between collecting and renaming.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using RenameAt2 = int (*)(int, const char*, int, const char*, unsigned int);
using UnlinkAt = int (*)(int, const char*, int);
using LinkAt = int (*)(int, const char*, int, const char*, int);

bool firstRename = true;
int renamesDone = 0;

void ActOnce(int dirFd, const std::string& fault) {
  if (fault.rfind("swap-link ", 0) == 0) {
    size_t space = fault.find(' ', 10);
    if (space == std::string::npos) return;
    std::string name = fault.substr(10, space - 10);
    if (rmdir(name.c_str()) != 0 || symlink(fault.c_str() + space + 1, name.c_str()) != 0) {
      std::perror("rename fault shim");
    }
  } else if (fault.rfind("vanish ", 0) == 0) {
    unlinkat(dirFd, fault.c_str() + 7, 0);
  } else if (fault.rfind("appear ", 0) == 0) {
    int fd = openat(dirFd, fault.c_str() + 7, O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd >= 0) {
      if (write(fd, "appeared", 8) != 8) std::perror("rename fault shim");
      close(fd);
    }
  }
}

// The signal that "signal-after K SIG" asks for once K renames are done, 0
// for any other fault.
int SignalDue(const std::string& fault) {
  int after = 0;
  char name[8] = {};
  if (std::sscanf(fault.c_str(), "signal-after %d %7s", &after, name) != 2 || after != renamesDone) return 0;
  const std::string which = name;
  return which == "INT" ? SIGINT : which == "TERM" ? SIGTERM : which == "HUP" ? SIGHUP : 0;
}

bool FailsRename(const std::string& fault, const char* from, const char* to) {
  if (fault.rfind("fail-rename ", 0) != 0) return false;
  size_t space = fault.find(' ', 12);
  if (space == std::string::npos || fault.compare(space + 1, std::string::npos, to) != 0) return false;
  return std::strncmp(from, fault.c_str() + 12, space - 12) == 0;
}

// The faults as a list of its entries.
std::string FaultList() {
  const char* faults = std::getenv("QUIBR_FAULT");
  return faults == nullptr ? "" : faults;
}

std::vector<std::string> Faults() {
  std::vector<std::string> faults;
  std::string list = FaultList();
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    faults.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return faults;
}

bool UnlinkIsBusy(const std::string& fault, const char* name) {
  if (fault.rfind("unlink-busy ", 0) != 0) return false;
  std::string busy = fault.substr(12);
  if (!busy.empty() && busy.back() == '*') return std::strncmp(name, busy.c_str(), busy.size() - 1) == 0;
  return busy == name;
}

// The last component of the path of the directory open as `fd`.
std::string DirectoryName(int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) return "";
  std::string name(path, static_cast<size_t>(length));
  return name.substr(name.rfind('/') + 1);
}

}  // namespace

// The faults are read once: readdir is called for every entry, getdents64
// for every block of them.
extern "C" struct dirent* readdir(DIR* dir) {
  using ReadDir = struct dirent* (*)(DIR*);
  static ReadDir real = reinterpret_cast<ReadDir>(dlsym(RTLD_NEXT, "readdir"));
  static const std::vector<std::string> faults = Faults();
  bool typeUnknown = false;
  for (const std::string& fault : faults) {
    if (fault == "type-unknown") typeUnknown = true;
    if (fault.rfind("unreadable ", 0) == 0 && DirectoryName(dirfd(dir)) == fault.substr(11)) {
      errno = EIO;
      return nullptr;
    }
  }
  struct dirent* entry = real(dir);
  if (entry != nullptr && typeUnknown) entry->d_type = DT_UNKNOWN;
  return entry;
}

// The same faults where a directory is read through its descriptor.
extern "C" ssize_t getdents64(int fd, void* buffer, size_t size) {
  using GetDents = ssize_t (*)(int, void*, size_t);
  static GetDents real = reinterpret_cast<GetDents>(dlsym(RTLD_NEXT, "getdents64"));
  static const std::vector<std::string> faults = Faults();
  bool typeUnknown = false;
  for (const std::string& fault : faults) {
    if (fault == "type-unknown") typeUnknown = true;
    if (fault.rfind("unreadable ", 0) == 0 && DirectoryName(fd) == fault.substr(11)) {
      errno = EIO;
      return -1;
    }
  }
  ssize_t got = real(fd, buffer, size);
  for (ssize_t at = 0; typeUnknown && at < got;) {
    struct dirent64* entry = reinterpret_cast<struct dirent64*>(static_cast<char*>(buffer) + at);
    entry->d_type = DT_UNKNOWN;
    at += entry->d_reclen;
  }
  return got;
}

extern "C" int unlinkat(int dirFd, const char* name, int flags) {
  static UnlinkAt real = reinterpret_cast<UnlinkAt>(dlsym(RTLD_NEXT, "unlinkat"));
  for (const std::string& fault : Faults()) {
    if (UnlinkIsBusy(fault, name)) {
      errno = EBUSY;
      return -1;
    }
  }
  return real(dirFd, name, flags);
}

extern "C" int linkat(int oldFd, const char* from, int newFd, const char* to, int flags) {
  static LinkAt real = reinterpret_cast<LinkAt>(dlsym(RTLD_NEXT, "linkat"));
  for (const std::string& fault : Faults()) {
    if (fault == "no-link") {
      errno = EPERM;
      return -1;
    }
  }
  return real(oldFd, from, newFd, to, flags);
}

extern "C" int renameat2(int oldFd, const char* from, int newFd, const char* to, unsigned int flags) {
  static RenameAt2 real = reinterpret_cast<RenameAt2>(dlsym(RTLD_NEXT, "renameat2"));
  std::vector<std::string> faults = Faults();
  bool refuseFlags = false;
  bool fail = false;
  for (const std::string& fault : faults) {
    if (fault == "no-flag") refuseFlags = true;
    if (FailsRename(fault, from, to)) fail = true;
    if (firstRename) ActOnce(oldFd, fault);
  }
  firstRename = false;
  if (fail) {
    errno = EIO;
    return -1;
  }
  if (refuseFlags && flags != 0) {
    errno = EINVAL;
    return -1;
  }
  int result = real(oldFd, from, newFd, to, flags);
  if (result != 0) return result;
  ++renamesDone;
  for (const std::string& fault : faults) {
    if (int signal = SignalDue(fault)) raise(signal);
  }
  return 0;
}
