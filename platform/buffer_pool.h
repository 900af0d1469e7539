#pragma once
// Large pixel buffers kept for reuse while an engine lives or a render to a file runs. A
// render makes and drops dozens of full-size pictures and filter bands, a preview a dozen
// screen-sized ones per change; every fresh mapping costs a page fault and a cleared page
// per page touched, on whichever thread touches it first. While a PooledPixelBuffers object
// lives (on any thread), the mappings that large buffers give back are kept and handed to
// the next buffer that fits, without being cleared; a buffer that none fits takes over the
// pages of idle ones of other sizes, so a picture kept for long (a decoded effects picture)
// is made of pages that held the temporary pictures of earlier steps.
//
// The pool never makes the process larger than its buffers alone would: the mappings it
// keeps idle together with those in use stay within the most that was in use at one time
// since the pool opened (a buffer that finds none to fit makes room by giving idle ones
// back first). When the last PooledPixelBuffers ends, every idle mapping goes back to the
// system.
//
// Only buffers whose contents are overwritten are served from the pool: a buffer that must
// start zeroed is a fresh mapping (its pages are cleared as they are first touched, on the
// threads that touch them).

#include <cstddef>
#include <cstdint>

namespace quintaro {

class PooledPixelBuffers {
 public:
  PooledPixelBuffers();
  ~PooledPixelBuffers();
  PooledPixelBuffers(const PooledPixelBuffers&) = delete;
  PooledPixelBuffers& operator=(const PooledPixelBuffers&) = delete;

  // Whether any PooledPixelBuffers is alive.
  static bool Open();
  // Gives every idle mapping back to the system now (the pool stays open): before work
  // whose memory does not come from the pool, such as an encoder's own buffers.
  static void GiveIdleBack();
  // Idle mappings and their bytes (for tests and benchmarks).
  static std::size_t IdleCount();
  static std::size_t IdleBytes();
};

namespace buffer_pool {

// The smallest buffer that is mapped (and pooled) while the pool is open, and when it is not.
inline constexpr std::size_t kPooledFrom = std::size_t{2} << 20;
inline constexpr std::size_t kMappedFrom = std::size_t{8} << 20;

// A mapping of at least `length` bytes (a multiple of the huge-page size) whose contents
// are undefined: an idle one that fits, or nullptr. `mapped` gets its real length.
std::uint8_t* Take(std::size_t length, std::size_t& mapped);
// Before `length` bytes of a fresh mapping are counted in use (Mapped), the part that did not
// take over idle pages: gives back idle mappings so that idle and used bytes stay within the
// most used at one time.
void MakeRoom(std::size_t length);
// A fresh mapping of `length` bytes (huge-page aligned, a multiple of the huge-page size)
// takes over the pages of idle mappings of any size, from its start on: their pages are
// moved, not cleared again, and the idle ones are used up or shortened. Returns how many
// bytes from the start are such pages (0 when the pool is closed or holds none).
std::size_t MoveIdleInto(std::uint8_t* base, std::size_t length);
// A mapping is in use (fresh from the system).
void Mapped(std::size_t length);
// A mapping in use is no longer needed: kept idle while the pool is open (true), else the
// caller unmaps it (false).
bool GiveBack(std::uint8_t* data, std::size_t length);

}  // namespace buffer_pool
}  // namespace quintaro
