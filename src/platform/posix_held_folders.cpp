// The walk's open folders: a bounded number of descriptors whatever the
// depth of the tree, the others opened again from the nearest one held.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "platform/platform_posix.h"

namespace {

constexpr size_t kFewestHeld = 2;  // the start and the folder at hand
constexpr size_t kMostHeld = 4096;

void CloseFolder(const WalkStep& step) {
  close(step.fd);
  step.fd = -1;
  if (step.listing != nullptr) step.listing->fd = -1;
}

bool MayClose(const WalkStep& step, const WalkStep& keep) {
  return step.parent != nullptr && &step != &keep && (step.listing == nullptr || !step.listing->midway);
}

}  // namespace

size_t MostHeldFolders(uint64_t limit) { return std::min(kMostHeld, std::max<size_t>(kFewestHeld, limit / 4)); }

void LearnHeldBound(HeldFolders& held) {
  struct rlimit descriptors;
  uint64_t limit = getrlimit(RLIMIT_NOFILE, &descriptors) == 0 ? descriptors.rlim_cur : 0;
  held.most = MostHeldFolders(limit);
}

void HoldFolder(const WalkStart& start, const WalkStep& step) {
  std::vector<const WalkStep*>& open = start.held->open;
  auto at = std::upper_bound(open.begin(), open.end(), &step,
                             [](const WalkStep* a, const WalkStep* b) { return a->depth < b->depth; });
  open.insert(at, &step);
  // The shallowest below the start go first: the walk comes back to them last.
  for (size_t i = 0; open.size() > start.held->most && i < open.size();) {
    if (!MayClose(*open[i], step)) {
      ++i;
      continue;
    }
    CloseFolder(*open[i]);
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

int FolderDescriptor(const WalkStart& start, const WalkStep& step) {
  if (step.fd >= 0) return step.fd;
  std::vector<const WalkStep*>& down = start.held->reaching;
  down.clear();
  const WalkStep* above = &step;
  for (; above != nullptr && above->fd < 0; above = above->parent) down.push_back(above);
  if (above == nullptr) return -1;
  int fd = above->fd;
  for (size_t i = down.size(); i-- > 0;) {
    int next = OpenSameFolder(fd, *down[i]);
    if (fd != above->fd) close(fd);
    if (next < 0) return -1;
    fd = next;
  }
  step.fd = fd;
  if (step.listing != nullptr) step.listing->fd = fd;
  HoldFolder(start, step);
  return fd;
}

void ReleaseFolder(const WalkStart& start, const WalkStep& step) {
  std::vector<const WalkStep*>& open = start.held->open;
  auto held = std::find(open.rbegin(), open.rend(), &step);
  if (held != open.rend()) open.erase(std::next(held).base());
  if (step.fd < 0) return;
  const WalkStep* parent = step.parent;
  if (parent != nullptr && parent->fd < 0) {
    int fd = openat(step.fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && IsFolderOf(fd, *parent)) {
      parent->fd = fd;
      if (parent->listing != nullptr) parent->listing->fd = fd;
      HoldFolder(start, *parent);
    } else if (fd >= 0) {
      close(fd);
    }
  }
  CloseFolder(step);
}

void RaiseDescriptorLimit() {
  struct rlimit descriptors;
  if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur >= descriptors.rlim_max) return;
  descriptors.rlim_cur = descriptors.rlim_max;
  // Refused where the hard limit is beyond what the system allows a
  // process: the soft limit then stays, and the bound follows it.
  setrlimit(RLIMIT_NOFILE, &descriptors);
}
