#pragma once
// A stroke lays many dabs with one brush: what a dab needs per brush (a stamp, a table per
// radius) is built once and kept by the painting thread with those of its last few brushes.

#include <cstddef>
#include <list>
#include <utility>

namespace quintaro {

// The value kept for `key` by this thread, made by `make()` when none is kept; the newest
// `Kept` values stay, the least recently used goes first. One store per Key/Value/Kept.
template <typename Key, typename Value, std::size_t Kept, typename Make>
const Value& KeptPerThread(const Key& key, Make make) {
  thread_local std::list<std::pair<Key, Value>> kept;
  for (auto it = kept.begin(); it != kept.end(); ++it)
    if (it->first == key) {
      kept.splice(kept.begin(), kept, it);
      return kept.front().second;
    }
  kept.emplace_front(key, make());
  if (kept.size() > Kept) kept.pop_back();
  return kept.front().second;
}

}  // namespace quintaro
