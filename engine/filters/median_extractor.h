#pragma once
// The byte values of a sliding window, kept in descending order, so that one step of
// the window adds and removes a column of values and reads the median in between.
// This is the slow, obvious form of the grey median; the running histogram of
// grayscale_median.h gives the same bytes and stays checked against it.

#include <cstdint>
#include <vector>

namespace quintaro {

class TByteArrayMedianExtractor {
 public:
  // Room for `length` values; every entry starts as the empty marker -1.
  explicit TByteArrayMedianExtractor(int length);

  // Inserts in front of the first entry it is not smaller than (so before equal
  // values). Callers never hold more than `length` values.
  void AddValue(std::uint8_t value);
  // Removes the first entry equal to `value`; a value not held changes nothing.
  void RemoveValue(std::uint8_t value);
  // The entry at ItemsCount() div 2: the middle value, or of two middle values the
  // lower one. Never asked of an empty extractor.
  std::uint8_t GetMedian() const { return static_cast<std::uint8_t>(arr_[items_count_ / 2]); }
  void Clear();

  int ArrayLength() const { return array_length_; }
  int ItemsCount() const { return items_count_; }
  // Entry i (a value, or -1 when empty).
  int Entry(int i) const { return arr_[i]; }

 private:
  int array_length_;
  int items_count_ = 0;
  std::vector<int> arr_;
};

}  // namespace quintaro
