// A directory read through its own descriptor with getdents64: no stream
// of the C library, whose fdopendir asks the system twice more (fcntl,
// fstat) for each folder the walk opens.

#include <dirent.h>
#include <unistd.h>

#include "platform/platform_posix.h"

namespace {

constexpr size_t kListingBuffer = 32 * 1024;

}  // namespace

void StartListing(Listing& listing, int fd) {
  listing.fd = fd;
  listing.filled = 0;
  listing.at = 0;
  listing.midway = listing.ended = listing.failed = false;
}

const struct dirent64* NextListed(Listing& listing) {
  if (listing.at == listing.filled) {
    if (listing.ended) return nullptr;
    if (listing.buffer == nullptr) listing.buffer.reset(new char[kListingBuffer]);
    ssize_t got = getdents64(listing.fd, listing.buffer.get(), kListingBuffer);
    if (got <= 0) {
      listing.filled = listing.at = 0;
      listing.failed = got < 0;
      listing.midway = false;
      listing.ended = true;
      return nullptr;
    }
    listing.midway = true;
    listing.filled = static_cast<size_t>(got);
    listing.at = 0;
  }
  const struct dirent64* entry = reinterpret_cast<const struct dirent64*>(listing.buffer.get() + listing.at);
  listing.at += entry->d_reclen;
  return entry;
}

bool RewindListing(Listing& listing) {
  listing.filled = listing.at = 0;
  listing.midway = listing.ended = listing.failed = false;
  return lseek(listing.fd, 0, SEEK_SET) == 0;
}
