#ifndef QUIBR_RUN_HANDLING_ORDER_H_
#define QUIBR_RUN_HANDLING_ORDER_H_

#include <cstdint>
#include <vector>

// A run that numbers its entries handles them in numbering order, but an
// entry whose new name another entry bears now, one that will be renamed,
// waits until that one has moved: a chain of such entries is renamed from
// its free end, so that a numbered sequence shifts without a taken name.
// The entries of a cycle (a swap) keep numbering order among themselves,
// and fail as any rename onto a taken name fails.

constexpr uint32_t kWaitsForNone = UINT32_MAX;

// `waitsFor[i]`: the place in numbering order of the entry that entry `i`
// waits for, or kWaitsForNone. The places of all entries in the order in
// which they are handled.
std::vector<uint32_t> HandlingOrder(const std::vector<uint32_t>& waitsFor);

#endif  // QUIBR_RUN_HANDLING_ORDER_H_
