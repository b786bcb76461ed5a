/*
 * Walks the waits-for links forward from each unhandled entry and emits the chain backward, so
 * that whatever an entry waits for comes out before it, save within a cycle.
 */
#include "run/handling_order.h"

#include <algorithm>

std::vector<uint32_t> HandlingOrder(const std::vector<uint32_t>& waitsFor) {
  enum : uint8_t { kWaiting, kOnChain, kHandled };
  const uint32_t count = static_cast<uint32_t>(waitsFor.size());
  std::vector<uint8_t> state(count, kWaiting);
  std::vector<uint32_t> order;
  order.reserve(count);
  std::vector<uint32_t> chain;
  for (uint32_t first = 0; first < count; ++first) {
    // Follow the chain from `first` to its free end, an entry already
    // handled, or back onto itself.
    chain.clear();
    uint32_t at = first;
    while (at != kWaitsForNone && state[at] == kWaiting) {
      state[at] = kOnChain;
      chain.push_back(at);
      at = waitsFor[at];
    }
    size_t tail = chain.size();
    // The walk met itself at `at`, so the entries before it merely lead into the cycle and go
    // after it. With {2, 2, 3, 2} the chain from 0 is 0, 2, 3 and `at` is 2: tail becomes 1, 2 and
    // 3 go out, then 0.
    if (at != kWaitsForNone && state[at] == kOnChain) {
      tail = static_cast<size_t>(std::find(chain.begin(), chain.end(), at) - chain.begin());
      std::vector<uint32_t> cycle(chain.begin() + static_cast<std::ptrdiff_t>(tail), chain.end());
      std::sort(cycle.begin(), cycle.end());
      for (uint32_t entry : cycle) {
        order.push_back(entry);
        state[entry] = kHandled;
      }
    }
    while (tail > 0) {
      uint32_t entry = chain[--tail];
      order.push_back(entry);
      state[entry] = kHandled;
    }
  }
  return order;
}
