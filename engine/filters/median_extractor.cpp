/*
 * Sorted insertion and removal by linear search and shifting; free entries hold -1, below every
 * byte value, and stay at the end.
 */
#include "engine/filters/median_extractor.h"

#include <algorithm>
#include <stdexcept>

namespace quintaro {

// A negative length becomes 0 for the vector, so the check below throws instead.
TByteArrayMedianExtractor::TByteArrayMedianExtractor(int length)
    : array_length_(length), arr_(static_cast<std::size_t>(length > 0 ? length : 0), -1) {
  if (length <= 0) throw std::invalid_argument("TByteArrayMedianExtractor: length must be positive");
}

void TByteArrayMedianExtractor::AddValue(std::uint8_t value) {
  if (items_count_ >= array_length_) return;  // full: never happens for the filter's windows
  int i = 0;
  while (value < arr_[i]) ++i;  // stops at the latest at the first empty entry (-1)
  std::copy_backward(arr_.begin() + i, arr_.end() - 1, arr_.end());
  arr_[i] = value;
  ++items_count_;
}

void TByteArrayMedianExtractor::RemoveValue(std::uint8_t value) {
  const int n = items_count_;
  int i = 0;
  while (i < n && arr_[i] != value) ++i;
  if (i == n) return;
  std::copy(arr_.begin() + i + 1, arr_.end(), arr_.begin() + i);
  // Removing 5 from a full {9, 5, 2} leaves {9, 2, 2}; the stale copy must become -1, where
  // AddValue's search stops.
  arr_.back() = -1;
  --items_count_;
}

void TByteArrayMedianExtractor::Clear() {
  std::fill(arr_.begin(), arr_.end(), -1);
  items_count_ = 0;
}

}  // namespace quintaro
