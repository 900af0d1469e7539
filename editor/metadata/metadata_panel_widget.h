#pragma once
// The metadata panel of the settings column: five rating stars, the user comments and
// keywords boxes, the tag grid with its slider and the search box. It shows a
// MetadataModel and forwards what the user does to it; the model decides what is written.

#include <QWidget>

#include <array>
#include <functional>

#include "services/metadata/metadata_model.h"

class QLabel;
class QLineEdit;
class QSlider;
class QTableWidget;

namespace quintaro {

class TMetadataPanelWidget : public QWidget {
 public:
  struct THooks {
    std::function<QString(const QString& text)> Translate;
    // Why a rating or a box cannot change now.
    std::function<void(const QString& text)> ShowInformation;
    // The tags changed (a read arrived, a rating was written): the overlay and the
    // exposure line follow.
    std::function<void()> TagsChanged;
  };

  TMetadataPanelWidget(MetadataModel& model, THooks hooks, QWidget* parent);

  // Shows everything the model holds: grid, slider, stars and boxes.
  void ShowModel();
  // F8..F12 and a star released: sets the rating (written when it differs from the file),
  // or says why it cannot be set.
  void SetRating(int stars);
  // One wheel notch over the grid: +1 shows the earlier rows, -1 the later ones.
  void ScrollRows(int delta);

  QTableWidget* Grid() const { return grid_; }
  QSlider* RowSlider() const { return slider_; }
  QLabel* Star(int k) const { return stars_[static_cast<std::size_t>(k - 1)]; }
  QLineEdit* KeywordsBox() const { return keywords_; }
  QLineEdit* CommentsBox() const { return comments_; }
  QLineEdit* SearchBox() const { return search_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildStars();
  QLineEdit* AddBox(const char* name, const char* caption);
  void BuildGrid();
  void BuildSearch();
  void PlaceControls();
  void ShowRows();
  void ShowSlider();
  void ShowStars(int hoveredStar = 0);
  void ShowBoxes();
  void EnterBox(QLineEdit* box);
  void LeaveBox(QLineEdit* box);
  bool StarEvent(int star, QEvent* event);
  QString Tr(const char* text) const;

  MetadataModel& model_;
  THooks hooks_;
  std::array<QLabel*, kMaximumRating> stars_{};
  std::array<QLabel*, 2> box_labels_{};
  QLineEdit* comments_ = nullptr;
  QLineEdit* keywords_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QSlider* slider_ = nullptr;
  QLabel* magnifier_ = nullptr;
  QLineEdit* search_ = nullptr;
  bool showing_ = false;  // the widgets are being set from the model: no echo back
};

}  // namespace quintaro
