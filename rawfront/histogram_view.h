#pragma once
// The histogram of the shown picture: red, green and blue counts drawn over each other,
// the grey counts as a light outline.

#include <QWidget>

#include "platform/histogram.h"

namespace quintaro {

class THistogramView : public QWidget {
 public:
  explicit THistogramView(QWidget* parent = nullptr);
  void SetPicture(const Bitmap& picture);
  const Histogram& Counts() const { return counts_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Histogram counts_;
  bool empty_ = true;
};

}  // namespace quintaro
