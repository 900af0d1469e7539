#pragma once
// What goes wrong on the way to an update: the host cannot be reached, a file is too
// large, cut short or stalled, a signature or digest does not match. The message names
// the file.

#include <stdexcept>

namespace quintaro {

class TUpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quintaro
