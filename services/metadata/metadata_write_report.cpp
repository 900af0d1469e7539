/*
 * Passes the write queue's failures on to the UI thread as text ready to show. The handler holds
 * its own copies of the report function and the alive flag, so it needs nothing from a route
 * already destroyed.
 */
#include "services/metadata/metadata_write_report.h"

#include "platform/ui_dispatcher.h"
#include "services/exiftool/metadata_write_queue.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

QString MetadataWriteFailureText(const std::filesystem::path& picture) {
  return TranslateText(QString::fromUtf8(kMetadataWriteFailedText)) + QLatin1Char(' ') +
         QString::fromStdString(picture.filename().string());
}

MetadataWriteFailureRoute::MetadataWriteFailureRoute(Report report, TMetadataWriteQueue* queue)
    : queue_(queue ? queue : &TMetadataWriteQueue::Instance()) {
  queue_->SetFailureHandler([alive = alive_, report = std::move(report)](
                                const std::filesystem::path& picture, const std::string&) {
    if (!alive->load()) return;
    const QString text = MetadataWriteFailureText(picture);
    Dispatcher().RunOnUiThread([&] {
      if (alive->load()) report(picture, text);
    });
  });
}

MetadataWriteFailureRoute::~MetadataWriteFailureRoute() {
  // The queue calls a copy of the handler outside its lock, so one may still be under way after
  // the handler is cleared below; the flag stops that one.
  alive_->store(false);
  queue_->SetFailureHandler({});
}

}  // namespace quintaro
