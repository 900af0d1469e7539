// The metadata panel's widgets over a model with a recording writer: stars, the rating
// keys, the boxes' focus rules, the grid, the search box and the slider.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTableWidget>

#include <vector>

#include "editor/metadata/metadata_panel_widget.h"
#include "qt_application.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

// Fixture that puts the panel over a real model whose writer only records. Members are destroyed
// in reverse order, so panel_ comes last: it goes before the model it was given and before the
// vectors and counter its hooks fill.
class MetadataPanel : public ::testing::Test {
 protected:
  // Application() comes first because a QWidget cannot be built without a QApplication. The size
  // is fixed, since the slider's range in the last test depends on the grid's height.
  MetadataPanel() {
    testing_support::Application();
    TMetadataPanelWidget::THooks hooks;
    hooks.ShowInformation = [this](const QString& text) { information_.push_back(text); };
    hooks.TagsChanged = [this] { ++tags_changed_; };
    panel_ = std::make_unique<TMetadataPanelWidget>(model_, std::move(hooks), nullptr);
    panel_->resize(262, 400);
    panel_->show();
  }

  // Plays a finished read into the model: BeginLoad gives the generation, the result carries it
  // back, and ReadArrived must accept it before ShowModel refreshes the widgets. A failing ASSERT
  // leaves only Load; the calling test goes on.
  void Load(const std::vector<std::pair<QString, QString>>& tags, bool succeeded = true) {
    MetadataReadResult result;
    result.generation = model_.BeginLoad(picture_);
    result.picture = picture_;
    result.succeeded = succeeded;
    for (const auto& [name, value] : tags) result.tags.Add(name, value);
    if (!succeeded) result.failure = "no exiftool";
    ASSERT_TRUE(model_.ReadArrived(result));
    panel_->ShowModel();
  }

  // The event is sent straight to the box, so its focus handler runs whether or not the window is
  // active. The application's real focus does not move.
  static void Focus(QWidget* box, QEvent::Type type) {
    QFocusEvent event(type, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &event);
  }
  // setText alone does not emit textEdited, which Qt keeps for edits by the user, so the signal is
  // emitted by hand.
  static void Type(QLineEdit* box, const QString& text) {
    box->setText(text);
    emit box->textEdited(text);
  }

  std::vector<QColor> StarColours() const {
    std::vector<QColor> colours;
    for (int k = 1; k <= kMaximumRating; ++k) colours.push_back(panel_->Star(k)->palette().color(QPalette::WindowText));
    return colours;
  }
  QStringList GridNames() const {
    QStringList names;
    for (int r = 0; r < panel_->Grid()->rowCount(); ++r) names << panel_->Grid()->item(r, 0)->text();
    return names;
  }

  const fs::path picture_ = "/pictures/IMG_0001.CR2";
  std::vector<MetadataWrite> writes_;
  MetadataModel model_{[this](const MetadataWrite& write) { writes_.push_back(write); }};
  std::vector<QString> information_;
  int tags_changed_ = 0;
  std::unique_ptr<TMetadataPanelWidget> panel_;
};

TEST_F(MetadataPanel, RatingKeyOnAPictureWithoutRatingWritesItAndLightsThreeStars) {
  Load({{"ISO", "200"}, {"Keywords", "sea, sky"}, {"User Comment", "dawn"}});
  const QColor silver = QColor::fromRgb(StarColourRgb(StarColour::Silver));
  const QColor yellow = QColor::fromRgb(StarColourRgb(StarColour::Yellow));
  EXPECT_EQ(StarColours(), std::vector<QColor>(5, silver));
  EXPECT_EQ(panel_->KeywordsBox()->text(), "sea, sky");
  EXPECT_EQ(panel_->CommentsBox()->text(), "dawn");

  panel_->SetRating(3);
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].picture, picture_);  // the RAW file itself
  EXPECT_EQ(writes_[0].rating, 3);
  EXPECT_EQ(writes_[0].keywords, "sea, sky");
  EXPECT_EQ(writes_[0].userComments, "dawn");
  EXPECT_EQ(StarColours(), (std::vector<QColor>{yellow, yellow, yellow, silver, silver}));
  EXPECT_EQ(tags_changed_, 1);
  EXPECT_TRUE(GridNames().contains("Rating"));
}

TEST_F(MetadataPanel, StarsFollowTheMouseAndAReleaseRates) {
  Load({{"Rating", "2"}});
  const QColor orange = QColor::fromRgb(StarColourRgb(StarColour::Orange));
  const QColor silver = QColor::fromRgb(StarColourRgb(StarColour::Silver));
  const QColor yellow = QColor::fromRgb(StarColourRgb(StarColour::Yellow));
  QEvent enter(QEvent::Enter);
  // The hover colours ignore the rating: star 4 turns four stars orange though the rating is 2.
  // Leaving brings back the two yellow ones.
  QApplication::sendEvent(panel_->Star(4), &enter);
  EXPECT_EQ(StarColours(), (std::vector<QColor>{orange, orange, orange, orange, silver}));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(panel_->Star(4), &leave);
  EXPECT_EQ(StarColours(), (std::vector<QColor>{yellow, yellow, silver, silver, silver}));

  // As on a real release, the left button is the one that changed and none is held any more.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(panel_->Star(5), &release);
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].rating, 5);
}

TEST_F(MetadataPanel, LeavingABoxWritesOnlyWhatChangedAndTurnsItBackToGrey) {
  Load({{"Rating", "4"}, {"Keywords", "a"}});
  QLineEdit* keywords = panel_->KeywordsBox();
  Focus(keywords, QEvent::FocusIn);
  EXPECT_EQ(keywords->styleSheet().contains("background: white"), true);
  Focus(keywords, QEvent::FocusOut);
  EXPECT_TRUE(writes_.empty());
  EXPECT_TRUE(keywords->styleSheet().contains("#3F3F3F"));

  Focus(keywords, QEvent::FocusIn);
  Type(keywords, "a, b, c");
  Focus(keywords, QEvent::FocusOut);
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].rating, 4);
  EXPECT_EQ(writes_[0].keywords, "a, b, c");
  EXPECT_EQ(writes_[0].userComments, "");

  // The search box keeps its white background and writes nothing.
  Focus(panel_->SearchBox(), QEvent::FocusIn);
  Focus(panel_->SearchBox(), QEvent::FocusOut);
  EXPECT_TRUE(panel_->SearchBox()->styleSheet().contains("background: white"));
  EXPECT_EQ(writes_.size(), 1u);
}

TEST_F(MetadataPanel, AnUnreadablePictureShowsWhyAndWritesNothing) {
  Load({}, false);
  EXPECT_EQ(GridNames(), QStringList{"No metadata"});
  EXPECT_FALSE(panel_->KeywordsBox()->isEnabled());
  EXPECT_FALSE(panel_->CommentsBox()->isEnabled());
  // Rating such a picture ends in one message through the ShowInformation hook instead of a write.
  panel_->SetRating(3);
  EXPECT_TRUE(writes_.empty());
  ASSERT_EQ(information_.size(), 1u);
  EXPECT_FALSE(information_[0].isEmpty());
}

TEST_F(MetadataPanel, GridSearchAndSliderFollowTheModel) {
  std::vector<std::pair<QString, QString>> tags{{"Make", "Canon"}, {"ISO", "400"}, {"Aperture", "f/2.8"}};
  // Three tags, these forty and one more make 44 rows, more than the grid can show at once. The
  // values hold markup and a line break: the markup stays as typed and the break becomes a space.
  for (int i = 0; i < 40; ++i) tags.push_back({QStringLiteral("Extra %1").arg(i), QStringLiteral("v<b>%1</b>\nx").arg(i)});
  tags.push_back({"ISO Speed Latitude", "1"});
  Load(tags);
  const QStringList names = GridNames();
  ASSERT_EQ(names.size(), 44);
  // The rows are not one alphabetical run: Make stands before the Extra rows, the first of which
  // is row 3.
  EXPECT_EQ(names.mid(0, 3), (QStringList{"Aperture", "ISO", "Make"}));
  // Values are plain one-line text.
  EXPECT_EQ(panel_->Grid()->item(3, 1)->text(), "v<b>0</b> x");
  EXPECT_TRUE(panel_->Grid()->selectedItems().isEmpty());

  QSlider* slider = panel_->RowSlider();
  EXPECT_FALSE(slider->isHidden());
  // The slider runs from a negative minimum up to 0 and holds the top row negated, so -3 means top
  // row 3. If 20 rows fitted, the minimum would be 20 - 44 - 1 = -25.
  EXPECT_EQ(slider->maximum(), 0);
  EXPECT_EQ(slider->minimum(), panel_->Grid()->height() / kMetadataRowHeight - 44 - 1);
  panel_->ScrollRows(-3);
  EXPECT_EQ(slider->value(), -3);
  EXPECT_EQ(model_.TopRow(), 3);
  // From -3 a step of +5 would reach 2; it stops at the maximum 0.
  panel_->ScrollRows(+5);
  EXPECT_EQ(model_.TopRow(), 0);

  Type(panel_->SearchBox(), "iso");
  EXPECT_EQ(GridNames(), (QStringList{"ISO", "ISO Speed Latitude"}));
  EXPECT_TRUE(slider->isHidden());
  Type(panel_->SearchBox(), "");
  EXPECT_EQ(GridNames().size(), 44);
}

}  // namespace
}  // namespace quintaro
