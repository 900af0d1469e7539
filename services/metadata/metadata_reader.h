#pragma once
// Reads a loaded picture's metadata in the background, so a load never waits for ExifTool.
// One worker; a request replaces the one still waiting, and a result whose request has
// been overtaken by a newer one is dropped. A read of a picture whose write still waits
// in the write queue waits for that write first (at most kExifToolWriteTimeOut), so it
// reads what was just written. The result reaches the UI thread through the UI
// dispatcher; a failed read is logged and delivered as a failure. The ExifTool kept for
// the reads is closed with the reader.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/exiftool/exiftool_metadata.h"
#include "services/exiftool/exiftool_session.h"

namespace quintaro {

class TMetadataWriteQueue;

struct MetadataReadResult {
  std::uint64_t generation = 0;  // the load it was asked for
  std::filesystem::path picture;
  bool succeeded = false;
  TMetadataMap tags;
  std::string failure;  // why it failed (the tool's message)
};

class MetadataReader {
 public:
  // Runs on the UI thread.
  using Delivery = std::function<void(const MetadataReadResult& result)>;
  // Throws when the metadata cannot be read.
  using ReadFunction = std::function<TMetadataMap(const std::filesystem::path& picture)>;
  // Gets ready for reads; may throw (the reads that follow report their own failures).
  using WarmFunction = std::function<void()>;

  // `read` defaults to an ExifTool of the reader's own, kept running while the reader
  // lives (ReadMetadataKeptOpen), and `warm` then starts that ExifTool; `writes` defaults
  // to the program's queue.
  explicit MetadataReader(Delivery deliver, ReadFunction read = {},
                          TMetadataWriteQueue* writes = nullptr, WarmFunction warm = {});
  // Stops: a read that runs is finished (its result dropped), nothing more is delivered.
  // On the UI thread the dispatcher's queue is served meanwhile.
  ~MetadataReader();
  MetadataReader(const MetadataReader&) = delete;
  MetadataReader& operator=(const MetadataReader&) = delete;

  // Gets the worker ready ahead of the first read (ExifTool takes half a second to start),
  // so the first picture's metadata comes as fast as the next ones. Returns at once; a read
  // asked meanwhile follows the warm-up. Only the first call does anything.
  void Prepare();

  // Asks for the metadata of `picture` for the load `generation`; returns at once.
  void Read(std::uint64_t generation, const std::filesystem::path& picture);

  // True when no read waits or runs any more within `limit` (for tests).
  bool WaitUntilIdle(std::chrono::milliseconds limit);

 private:
  struct Request {
    std::uint64_t generation = 0;
    std::filesystem::path picture;
    std::uint64_t serial = 0;  // counts requests, to spot overtaken ones
  };
  void Work();
  void WorkOn();
  MetadataReadResult ReadOne(const Request& request);
  // Waits for a write of the picture still in the queue; false when the reader stops or
  // a newer request overtook this one meanwhile.
  bool WaitForPendingWrite(const Request& request);
  void Deliver(const MetadataReadResult& result);
  void Warm();
  bool Overtaken(const Request& request) const;

  Delivery deliver_;
  std::unique_ptr<TExifToolSession> exiftool_;  // for the default `read`
  ReadFunction read_;
  TMetadataWriteQueue* writes_;
  WarmFunction warm_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Request> waiting_;
  bool warm_due_ = false;
  bool prepared_ = false;
  std::uint64_t newest_serial_ = 0;
  bool busy_ = false;
  bool stopping_ = false;
  // Shared with a delivery still queued for the UI thread after this reader is gone.
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
  std::atomic<bool> finished_{false};
  std::thread worker_;
};

}  // namespace quintaro
