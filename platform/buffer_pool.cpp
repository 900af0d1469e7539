#include "platform/buffer_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace quintaro {

namespace {

struct Idle {
  std::uint8_t* data;
  std::size_t length;
};

class Pool {
 public:
  static Pool& Instance() {
    // Never destroyed: buffers of static objects may be freed after every static ends.
    static Pool* pool = new Pool;
    return *pool;
  }

  bool Open() const { return opened_.load(std::memory_order_acquire) > 0; }

  void Opening() {
    std::lock_guard<std::mutex> guard(lock_);
    if (opened_.fetch_add(1, std::memory_order_acq_rel) == 0) mostUsed_ = used_;
  }

  void Closing() {
    std::vector<Idle> released;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (opened_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
      released.swap(idle_);
      idleBytes_ = 0;
    }
    for (const Idle& i : released) ::munmap(i.data, i.length);
  }

  void ReleaseIdle() {
    std::vector<Idle> released;
    {
      std::lock_guard<std::mutex> guard(lock_);
      released.swap(idle_);
      idleBytes_ = 0;
    }
    for (const Idle& i : released) ::munmap(i.data, i.length);
  }
  std::uint8_t* Take(std::size_t length, std::size_t& mapped) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!Open() || idle_.empty()) return nullptr;
    // The smallest that fits, and not much larger: a large one would sit half used.
    const std::size_t most = length + std::max(length / 4, buffer_pool::kPooledFrom);
    auto best = idle_.end();
    for (auto it = idle_.begin(); it != idle_.end(); ++it)
      if (it->length >= length && it->length <= most && (best == idle_.end() || it->length < best->length))
        best = it;
    if (best == idle_.end()) return nullptr;
    std::uint8_t* data = best->data;
    mapped = best->length;
    idleBytes_ -= best->length;
    used_ += best->length;
    idle_.erase(best);
    return data;
  }

  // A fresh range of `length` bytes at `base` takes over the pages of idle mappings, the
  // largest first, as far as they reach (mremap moves the pages without touching them); the
  // rest of the range is left as it was mapped. Returns the bytes taken over.
  std::size_t MoveIdleInto(std::uint8_t* base, std::size_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!Open()) return 0;
    std::size_t filled = 0;
    while (filled < length && !idle_.empty()) {
      auto largest = std::max_element(idle_.begin(), idle_.end(),
                                      [](const Idle& a, const Idle& b) { return a.length < b.length; });
      const std::size_t n = std::min(largest->length, length - filled);
      void* moved = ::mremap(largest->data, n, n, MREMAP_MAYMOVE | MREMAP_FIXED, base + filled);
      if (moved == MAP_FAILED) break;  // the range keeps its own pages there
      idleBytes_ -= n;
      if (n == largest->length) {
        idle_.erase(largest);
      } else {
        largest->data += n;
        largest->length -= n;
      }
      filled += n;
    }
    return filled;
  }

  void MakeRoom(std::size_t length) {
    std::vector<Idle> released;
    {
      std::lock_guard<std::mutex> guard(lock_);
      const std::size_t limit = std::max(mostUsed_, used_ + length);
      // Oldest first: the ones given back longest ago fit the current step least.
      std::size_t drop = 0;
      while (drop < idle_.size() && used_ + idleBytes_ + length > limit) {
        idleBytes_ -= idle_[drop].length;
        released.push_back(idle_[drop++]);
      }
      idle_.erase(idle_.begin(), idle_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    for (const Idle& i : released) ::munmap(i.data, i.length);
  }

  void Mapped(std::size_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    used_ += length;
    mostUsed_ = std::max(mostUsed_, used_);
  }

  bool GiveBack(std::uint8_t* data, std::size_t length) {
    std::lock_guard<std::mutex> guard(lock_);
    used_ -= std::min(used_, length);
    if (!Open()) return false;
    idle_.push_back({data, length});
    idleBytes_ += length;
    return true;
  }

  std::size_t IdleCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return idle_.size();
  }
  std::size_t IdleBytes() {
    std::lock_guard<std::mutex> guard(lock_);
    return idleBytes_;
  }

 private:
  std::mutex lock_;
  std::atomic<int> opened_{0};
  std::vector<Idle> idle_;  // oldest first
  std::size_t idleBytes_ = 0;
  std::size_t used_ = 0;      // mapped buffers in use, pooled or not
  std::size_t mostUsed_ = 0;  // the most in use at one time since the pool opened
};

}  // namespace

PooledPixelBuffers::PooledPixelBuffers() { Pool::Instance().Opening(); }
PooledPixelBuffers::~PooledPixelBuffers() { Pool::Instance().Closing(); }
bool PooledPixelBuffers::Open() { return Pool::Instance().Open(); }
void PooledPixelBuffers::GiveIdleBack() { Pool::Instance().ReleaseIdle(); }
std::size_t PooledPixelBuffers::IdleCount() { return Pool::Instance().IdleCount(); }
std::size_t PooledPixelBuffers::IdleBytes() { return Pool::Instance().IdleBytes(); }

namespace buffer_pool {

std::uint8_t* Take(std::size_t length, std::size_t& mapped) {
  return Pool::Instance().Take(length, mapped);
}
void MakeRoom(std::size_t length) { Pool::Instance().MakeRoom(length); }
std::size_t MoveIdleInto(std::uint8_t* base, std::size_t length) {
  return Pool::Instance().MoveIdleInto(base, length);
}
void Mapped(std::size_t length) { Pool::Instance().Mapped(length); }
bool GiveBack(std::uint8_t* data, std::size_t length) {
  return Pool::Instance().GiveBack(data, length);
}

}  // namespace buffer_pool
}  // namespace quintaro
