/*
 * Measures the process's mapped pages through /proc, then sets a ceiling above them.
 */
#include "support/address_space_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

void CapAddressSpace(size_t room) {
  long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + room;
  // With the hard limit lowered too, an unprivileged process cannot raise it again.
  rlimit rl{limit, limit};
  setrlimit(RLIMIT_AS, &rl);
}
