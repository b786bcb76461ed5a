#ifndef QUIBR_SUPPORT_ADDRESS_SPACE_LIMIT_H_
#define QUIBR_SUPPORT_ADDRESS_SPACE_LIMIT_H_

#include <cstddef>

// For the tests that make memory run out, in a child process of their own.

// The address sanitizer reserves more address space than any small limit
// leaves, so those tests cannot run under it.
#if defined(__SANITIZE_ADDRESS__)
#define QUIBR_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIBR_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

// Caps the process's address space `room` bytes above what it uses now.
void CapAddressSpace(size_t room);

#endif  // QUIBR_SUPPORT_ADDRESS_SPACE_LIMIT_H_
