// Publishing's place in the window: the controller over the state, the settings and the
// film roll's export, and its commands as actions with tool bar buttons.

#include <QApplication>
#include <QDesktopServices>
#include <QToolButton>

#include "editor/publish/publish_buttons_widget.h"
#include "editor/publish/publish_controller.h"
#include "editor/window/main_window.h"
#include "editor/window/toolbar_widget.h"
#include "filmroll/film_roll_form.h"
#include "platform/log.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

// The window calls publishing needs.
class TWindowPublishHost final : public TPublishHost {
 public:
  // Holds a reference, not a copy: the window owns this host through publish_host_ and outlives
  // it.
  explicit TWindowPublishHost(TfrmMorvanePhotosMain& window) : w_(window) {}
  void Export(TExportTarget target) override {
    // Without a film roll form there is nothing to export from, and the call does nothing.
    if (TfrmFolder* folder = w_.frmFolder()) folder->Export(target);
  }
  void ShowInformation(const QString& text) override { w_.ShowInformation(text); }
  // Calls must come in pairs, since Qt restores one override cursor for each one set.
  void SetWaitCursor(bool on) override {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  void OpenBrowser(const QUrl& address) override {
    // A browser that does not start is logged and not reported to the caller.
    if (!QDesktopServices::openUrl(address)) LogLine("The browser for the sign-in could not be started");
  }

 private:
  TfrmMorvanePhotosMain& w_;
};

// The host comes first because the controller is given a reference to it. Each row of the command
// table then becomes an action and a tool bar button.
void TfrmMorvanePhotosMain::CreatePublishing() {
  publish_host_ = std::make_unique<TWindowPublishHost>(*this);
  publish_ = std::make_unique<TPublishController>(state_, settings_, *dictionary_, *publish_host_,
                                                  photo_services_factory_);
  for (const TPublishController::TCommand& row : TPublishController::Commands()) {
    // The member pointer is copied out of the row, so the action does not depend on the loop's
    // reference later.
    QAction* action = AddAction(row.action, {}, [this, run = row.run] { ((*publish_).*run)(); });
    action->setToolTip(QString::fromLatin1(row.hint));
    QToolButton* button = Toolbar()->AddButton(QString::fromLatin1(row.button),
                                               PublishButtonGlyph(QString::fromLatin1(row.mark)),
                                               TranslateText(QString::fromLatin1(row.hint)));
    // The click triggers the action and not the command, so a disabled action also stops its
    // button.
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
  }
  // Shown only while the computer is online.
  LayoutToolbar(false);
}

// Needs CreatePublishing to have run, as publish_ is used without a test.
TDrivePublish& TfrmMorvanePhotosMain::DrivePublish() { return publish_->Drive(); }

}  // namespace quintaro
