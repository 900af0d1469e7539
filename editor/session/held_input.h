#pragma once
// The user's input kept back while the picture on screen is being replaced in the background
// (an opening, a geometry command's new prepared copy): keys, mouse buttons, moves and the
// wheel as they reach a window, in their order (a close is not held). Released, they go to
// the same windows in the same order, so a key pressed meanwhile acts on the new picture,
// never on the old one or one half taken; the window still paints meanwhile.
// Installed on the application, after every other filter, so it sees each event first.

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

class QEvent;

namespace quintaro {

class THeldInput : public QObject {
 public:
  // Where a kept event goes now that it is handed on: to its receiver, or, when a dialog has
  // come in front of it meanwhile, a key to that dialog and anything else nowhere.
  struct TRoute {
    bool behindDialog = false;
    QObject* dialog = nullptr;
    bool dialogFocused = true;  // has the keyboard: a key waits till then, as it would
  };
  explicit THeldInput(std::function<TRoute(const QObject& receiver)> route = {});
  ~THeldInput() override;

  void Hold();
  // Ends the hold; with `deliver` the kept events go to their windows (those still there) in
  // order, one per turn of the event loop from the next on, and input arriving meanwhile
  // follows them; so a dialog one of them opens gets the keys after it, as from the window
  // system. Without `deliver` they are dropped at once (the program is closing). An event
  // that begins another hold leaves the rest held, first in line.
  void Release(bool deliver = true);
  bool Holding() const { return holding_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DeliverNext();

  std::function<TRoute(const QObject&)> route_;
  bool holding_ = false;
  bool release_asked_ = false;
  const QEvent* handing_on_ = nullptr;  // the kept event on its way, not kept again
  int waits_for_dialog_ = 0;
  std::deque<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept_;
};

}  // namespace quintaro
