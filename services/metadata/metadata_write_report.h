#pragma once
// Failed metadata writes reach the user: the write queue's failures are handed to the UI
// thread once each, with the line the information bar shows. Without this a rating that
// never reached the file would look saved.

#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

namespace quintaro {

class TMetadataWriteQueue;

inline constexpr const char* kMetadataWriteFailedText =
    "The rating, keywords and comments could not be written into the picture:";

// The information line for a failed write of `picture`: the translated sentence and the
// file's name (the tool's message is in the log).
QString MetadataWriteFailureText(const std::filesystem::path& picture);

// While it lives, each failed write of `queue` calls `report` on the UI thread (through
// the UI dispatcher). Destroy it on the UI thread; a report still on its way is dropped.
class MetadataWriteFailureRoute {
 public:
  using Report = std::function<void(const std::filesystem::path& picture, const QString& text)>;

  // `queue` defaults to the program's queue.
  explicit MetadataWriteFailureRoute(Report report, TMetadataWriteQueue* queue = nullptr);
  ~MetadataWriteFailureRoute();
  MetadataWriteFailureRoute(const MetadataWriteFailureRoute&) = delete;
  MetadataWriteFailureRoute& operator=(const MetadataWriteFailureRoute&) = delete;

 private:
  TMetadataWriteQueue* queue_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace quintaro
