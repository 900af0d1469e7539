/*
 * Lays out a fixed strip of small controls above a list of template names and passes user input on
 * by two routes. Hovering, clicking a row and the live-preview box call the controller directly,
 * while adding, deleting, applying and the menu go through the hooks by action name. The
 * controller answers through the TTemplatesView overrides, which fill the list, move its selection
 * and focus, and swap the discover buttons. The row texts are the template names, so the selection
 * lives in the list widget alone.
 */
#include "editor/templates/templates_panel_widget.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "editor/controls/skin_check_box_widget.h"

namespace quintaro {
namespace {

const QColor kText(200, 200, 200);
const QColor kListBackground(24, 24, 24);
const QColor kOrange(255, 140, 0);
constexpr int kRowHeight = 22;


// A small text button, lit under the mouse.
class TPanelButton : public QAbstractButton {
 public:
  TPanelButton(QString glyph, QColor color, QWidget* parent)
      : QAbstractButton(parent), glyph_(std::move(glyph)), color_(color) {
    // A click must not take the keyboard focus, or Enter would stop reaching the list.
    setFocusPolicy(Qt::NoFocus);
    // Makes Qt repaint on enter and leave; paintEvent picks its colour from underMouse(), which
    // would otherwise show late.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(underMouse() ? QColor(Qt::white) : color_);
    painter.drawText(rect(), Qt::AlignCenter, glyph_);
  }

 private:
  QString glyph_;
  QColor color_;
};

// "Online": white, red and underlined under the mouse.
class TOnlineLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

 protected:
  void enterEvent(QEnterEvent*) override { Lit(true); }
  void leaveEvent(QEvent*) override { Lit(false); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The label keeps receiving the mouse while the button is down, so a release outside its
    // rectangle cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
  }

 public:
  void Lit(bool lit) {
    QFont f = font();
    f.setUnderline(lit);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, lit ? QColor(Qt::red) : QColor(Qt::white));
    setPalette(p);
  }
};

}  // namespace

// The list forwards the mouse and the keys that apply a template.
class TTemplatesPanelWidget::TList : public QListWidget {
 public:
  explicit TList(TTemplatesPanelWidget& panel) : QListWidget(&panel), panel_(panel) {
    // Without tracking, moves arrive only while a button is held and the hover preview would not
    // follow the mouse.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    QListWidget::enterEvent(event);
    panel_.controller_.MouseEnter();
  }
  void leaveEvent(QEvent* event) override {
    QListWidget::leaveEvent(event);
    panel_.controller_.MouseLeave();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    QListWidget::mouseMoveEvent(event);
    panel_.controller_.MouseMove(NameAt(event->position().toPoint()),
                                 event->modifiers().testFlag(Qt::ControlModifier));
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The base class goes first, so the row is already selected when the controller hears of the
    // click. A right press selects too, but ends there and leaves the rest to the context menu.
    QListWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (const std::optional<std::string> name = NameAt(event->position().toPoint()))
      panel_.controller_.Click(*name, event->modifiers().testFlag(Qt::ShiftModifier));
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // Qt sends the second press of a double click here and not to mousePressEvent, so Click runs
    // once for the pair, before the template is applied.
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && NameAt(event->position().toPoint())) UseSelected();
  }
  void keyPressEvent(QKeyEvent* event) override {
    // The text test catches key combinations that produce a line feed under another key code. With
    // no current row the key falls through to the list's own handling.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->text() == "\n";
    if (enter && currentItem()) {
      UseSelected();
      return;
    }
    QListWidget::keyPressEvent(event);
  }

 private:
  // Takes viewport coordinates, as the list's mouse events deliver them; the empty area below the
  // last row gives nullopt.
  std::optional<std::string> NameAt(QPoint at) const {
    const QListWidgetItem* item = itemAt(at);
    if (!item) return std::nullopt;
    return item->text().toStdString();
  }

  // Only the action's name is passed, so the wanted row has to be selected beforehand.
  void UseSelected() const {
    if (panel_.hooks_.RunAction) panel_.hooks_.RunAction("actUseTemplate");
  }

  TTemplatesPanelWidget& panel_;
};

TTemplatesPanelWidget::TTemplatesPanelWidget(TTemplatesController& controller, THooks hooks, QWidget* parent)
    : QWidget(parent), controller_(controller), hooks_(std::move(hooks)) {
  const auto tr = [this](const char* text) {
    // The literal is the lookup text, its leading spaces included; without a Translate hook it is
    // shown unchanged.
    const QString t = QString::fromUtf8(text);
    return hooks_.Translate ? hooks_.Translate(t) : t;
  };
  auto* add = new TPanelButton(QStringLiteral("+"), kText, this);
  add->setObjectName(QStringLiteral("btnAddTemplate"));
  add->setGeometry(4, 0, 18, kRowHeight);
  auto* remove = new TPanelButton(QStringLiteral("-"), kText, this);
  remove->setObjectName(QStringLiteral("btnDeleteTemplate"));
  remove->setGeometry(24, 0, 18, kRowHeight);
  QObject::connect(add, &QAbstractButton::clicked, this, [this] { hooks_.RunAction("actAddTemplate"); });
  QObject::connect(remove, &QAbstractButton::clicked, this, [this] { hooks_.RunAction("actDeleteTemplate"); });

  live_preview_ = new TSkinCheckBox(tr("  Live preview"), this);
  live_preview_->setObjectName(QStringLiteral("chkTemplatesLivePreview"));
  live_preview_->setGeometry(48, 0, 110, kRowHeight);
  QObject::connect(live_preview_, &QAbstractButton::clicked, this,
                   [this](bool on) { controller_.SetLivePreview(on); });

  auto* online = new TOnlineLabel(tr("Online"), this);
  online->setObjectName(QStringLiteral("lblOnlineTemplates"));
  online->setGeometry(166, 0, 50, kRowHeight);
  online->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  online->setCursor(Qt::PointingHandCursor);
  online->Lit(false);
  online->OnClick = [this] {
    if (const QUrl address = controller_.OnlineTemplatesAddress(); !address.isEmpty())
      QDesktopServices::openUrl(address);
  };
  online_ = online;

  discover_ = new TPanelButton(QStringLiteral("\u2726"), kText, this);
  discover_->setObjectName(QStringLiteral("btnDiscoverNewTemplates"));
  discover_orange_ = new TPanelButton(QStringLiteral("\u2726"), kOrange, this);
  discover_orange_->setObjectName(QStringLiteral("btnDiscoverNewTemplatesOrange"));
  // Both buttons share one place and one action, so exactly one of them should be visible; the
  // normal one starts.
  for (QAbstractButton* button : {discover_, discover_orange_}) {
    button->setGeometry(218, 0, 22, kRowHeight);
    QObject::connect(button, &QAbstractButton::clicked, this, [this] {
      if (hooks_.Discover) hooks_.Discover();
    });
  }
  discover_orange_->hide();

  list_ = new TList(*this);
  list_->setObjectName(QStringLiteral("flbTemplates"));
  list_->setFrameShape(QFrame::NoFrame);
  QPalette p = list_->palette();
  p.setColor(QPalette::Base, kListBackground);
  p.setColor(QPalette::Text, kText);
  p.setColor(QPalette::Highlight, QColor(70, 70, 70));
  p.setColor(QPalette::HighlightedText, Qt::white);
  list_->setPalette(p);
  BuildMenu();
  // Done after list_ exists, because the resize this causes lays the list out.
  if (parent) {
    parent->installEventFilter(this);
    setGeometry(parent->rect());
  }
  // The requested point is relative to the viewport, not to the list's frame, hence the mapping
  // through viewport().
  QObject::connect(list_, &QWidget::customContextMenuRequested, this,
                   [this](QPoint at) { menu_->popup(list_->viewport()->mapToGlobal(at)); });
  SetLivePreview(controller_.LivePreview());
}

void TTemplatesPanelWidget::BuildMenu() {
  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("pmTemplatesActions"));
  // An action the hook does not know is left out and the rest keep their order. The menu does not
  // own the actions, it only shows them.
  for (std::string_view name : kTemplateMenuActions) {
    if (name.empty()) {
      menu_->addSeparator();
      continue;
    }
    if (QAction* action = hooks_.Action ? hooks_.Action(name) : nullptr) menu_->addAction(action);
  }
}

void TTemplatesPanelWidget::resizeEvent(QResizeEvent*) {
  // The list starts 24 pixels down, under the button row and a gap of 2. A panel 300 high gives it
  // 276; one only 20 high would give -4, which is raised to 0.
  list_->setGeometry(0, kRowHeight + 2, width(), std::max(0, height() - kRowHeight - 2));
}

bool TTemplatesPanelWidget::eventFilter(QObject* watched, QEvent* event) {
  // No layout ties the panel to its parent, so the parent's resize is copied here. The event is
  // not consumed, and the parent still handles it itself.
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void TTemplatesPanelWidget::SetNames(const std::vector<std::string>& names) {
  // Read before clear(), which deletes the items and the selection with them. If the name is not
  // in the new list, Select finds nothing and no row is selected.
  const std::optional<std::string> selected = SelectedName();
  list_->clear();
  for (const std::string& name : names) list_->addItem(QString::fromStdString(name));
  if (selected) Select(*selected);
}

std::optional<std::string> TTemplatesPanelWidget::SelectedName() const {
  const QListWidgetItem* item = list_->currentItem();
  // A row can stay current after it was deselected, for example by a Ctrl click, so being current
  // is not enough.
  if (!item || !item->isSelected()) return std::nullopt;
  return item->text().toStdString();
}

// Makes the row both current and selected, the two things SelectedName checks. An unknown name
// leaves the selection as it was.
void TTemplatesPanelWidget::Select(const std::string& name) {
  const QList<QListWidgetItem*> found = list_->findItems(QString::fromStdString(name), Qt::MatchExactly);
  if (found.isEmpty()) return;
  list_->setCurrentItem(found.front());
  found.front()->setSelected(true);
}

// setChecked does not emit clicked, so setting the box from code does not call back into the
// controller.
void TTemplatesPanelWidget::SetLivePreview(bool on) { live_preview_->setChecked(on); }

void TTemplatesPanelWidget::SetListFocus(bool focused) {
  if (focused)
    list_->setFocus(Qt::MouseFocusReason);
  else
    list_->clearFocus();
}

void TTemplatesPanelWidget::ShowDiscoverOrange(bool orange) {
  discover_->setVisible(!orange);
  discover_orange_->setVisible(orange);
}

}  // namespace quintaro
