/*
 * Runs metadata reads one at a time on a worker thread that Prepare or Read starts when there is
 * none. Read puts its request into a slot for one; WorkOn takes it out, gives a pending write of
 * the same picture time to finish, turns the read into a result and hands that to the UI thread.
 * The mutex guards the slot, the serial counter and the flags, and one condition variable wakes
 * both the worker and WaitUntilIdle. Reads, warm-ups and deliveries run without the mutex, so
 * callers are not held up by ExifTool.
 */
#include "services/metadata/metadata_reader.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"
#include "platform/ui_dispatcher.h"
#include "services/exiftool/metadata_write_queue.h"

namespace quintaro {

namespace {

using namespace std::chrono_literals;

// How often a wait for a pending write looks whether the reader stops.
constexpr std::chrono::milliseconds kWriteWaitSlice = 50ms;

void LogQuietly(const std::string& line) noexcept {
  try {
    LogLine(line);
  } catch (...) {
  }
}

}  // namespace

MetadataReader::MetadataReader(Delivery deliver, ReadFunction read, TMetadataWriteQueue* writes,
                               WarmFunction warm)
    : deliver_(std::move(deliver)),
      read_(std::move(read)),
      writes_(writes ? writes : &TMetadataWriteQueue::Instance()),
      warm_(std::move(warm)) {
  if (!read_) {
    exiftool_ = std::make_unique<TExifToolSession>();
    // A raw pointer is enough here: the reader owns the session and closes it only after the
    // worker has been joined.
    read_ = [session = exiftool_.get()](const std::filesystem::path& picture) {
      return ReadMetadataKeptOpen(*session, picture);
    };
    if (!warm_)
      warm_ = [session = exiftool_.get()] { session->Execute({"-ver"}, kExifToolReadTimeOut); };
  }
}

MetadataReader::~MetadataReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    waiting_.reset();
  }
  // Cleared before the wait below, because that loop may itself run a delivery already queued,
  // which must find the flag false and leave deliver_ alone.
  alive_->store(false);
  changed_.notify_all();
  if (!worker_.joinable()) return;
  // The worker may wait for the UI thread to take its result.
  UiDispatcher& dispatcher = Dispatcher();
  // A plain join would hang if the UI thread destroyed the reader while the worker waited in
  // Deliver, so finished_ is polled and the queue served until Work has ended.
  while (!finished_.load()) {
    if (dispatcher.IsUiThread()) dispatcher.ProcessQueuedCalls();
    std::this_thread::sleep_for(1ms);
  }
  worker_.join();
  if (exiftool_) exiftool_->Close();
}

void MetadataReader::Prepare() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || prepared_ || !warm_) return;
    prepared_ = true;
    warm_due_ = true;
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  changed_.notify_all();
}

void MetadataReader::Read(std::uint64_t generation, const std::filesystem::path& picture) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    // Overwrites a request still in the slot: if 4 waits when 5 arrives, 4 is never read. If 4 is
    // already running, Overtaken compares 4 with 5 and its result is dropped.
    waiting_ = Request{generation, picture, ++newest_serial_};
  }
  changed_.notify_all();
}

bool MetadataReader::WaitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return !waiting_ && !warm_due_ && !busy_; });
}

bool MetadataReader::Overtaken(const Request& request) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopping_ || request.serial != newest_serial_;
}

void MetadataReader::Work() {
  try {
    WorkOn();
  } catch (const std::exception& error) {
    LogQuietly(std::string("The metadata reader stopped: ") + error.what());
  } catch (...) {
    LogQuietly("The metadata reader stopped");
  }
  finished_.store(true);
}

void MetadataReader::WorkOn() {
  for (;;) {
    Request request;
    bool warm = false;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || warm_due_ || waiting_.has_value(); });
      if (stopping_) return;
      // The warm-up goes first. A request in the slot stays there and is taken on the next pass,
      // as the wait's condition is then already true.
      if (warm_due_) {
        warm = true;
        warm_due_ = false;
      } else {
        request = std::move(*waiting_);
        waiting_.reset();
      }
      busy_ = true;
    }
    if (warm) {
      Warm();
    } else if (WaitForPendingWrite(request)) {
      const MetadataReadResult result = ReadOne(request);
      if (!result.succeeded) LogQuietly("Metadata read failed: " + result.failure);
      // A newer request can still come in after this check; the generation in the result lets the
      // receiver notice that.
      if (!Overtaken(request)) Deliver(result);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

bool MetadataReader::WaitForPendingWrite(const Request& request) {
  const auto deadline = std::chrono::steady_clock::now() + kExifToolWriteTimeOut;
  for (;;) {
    if (Overtaken(request)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A write that outlasts its own time-out is not waited for any longer: read anyway.
    if (left <= 0ms) return true;
    if (writes_->WaitForPicture(request.picture, std::min(left, kWriteWaitSlice))) return true;
  }
}

MetadataReadResult MetadataReader::ReadOne(const Request& request) {
  MetadataReadResult result;
  result.generation = request.generation;
  result.picture = request.picture;
  try {
    result.tags = read_(request.picture);
    result.succeeded = true;
  } catch (const std::exception& error) {
    result.failure = error.what();
  } catch (...) {
    result.failure = "unknown failure";
  }
  return result;
}

// A failed warm-up says nothing of its own: the read that follows tries again and reports
// its failure (and on closing, the program ends ExifTool under a warm-up that still runs).
void MetadataReader::Warm() {
  try {
    warm_();
  } catch (...) {
  }
}

void MetadataReader::Deliver(const MetadataReadResult& result) {
  try {
    // The flag is copied into the closure so that it outlives the reader, and is tested before
    // anything is reached through `this`.
    Dispatcher().RunOnUiThread([this, alive = alive_, &result] {
      if (alive->load()) deliver_(result);
    });
  } catch (const std::exception& error) {
    LogQuietly(std::string("Showing the metadata failed: ") + error.what());
  } catch (...) {
    LogQuietly("Showing the metadata failed");
  }
}

}  // namespace quintaro
