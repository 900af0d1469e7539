#pragma once
// The user's input kept back while the picture on screen is being replaced in the background
// (a geometry command's new prepared copy): keys, mouse buttons, moves and the wheel as they
// reach a window, in their order (a close is not held). Released, they go to the same
// windows in the same order, so a key pressed meanwhile acts on the new picture, never on
// the old one with the new geometry half taken; the window still paints meanwhile.
// Installed on the application, after every other filter, so it sees each event first.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QEvent;

namespace quintaro {

class THeldInput : public QObject {
 public:
  // `blocked`: the window is behind a dialog now (no input reaches it).
  explicit THeldInput(std::function<bool(const QObject&)> blocked = {});
  ~THeldInput() override;

  void Hold();
  // Ends the hold; with `deliver` the kept events go to their windows (those still there and
  // not behind a dialog) in order, from the event loop's next turn (held till then); without
  // it they are dropped at once (the program is closing). An event that begins another hold
  // leaves the rest held, first in line.
  void Release(bool deliver = true);
  bool Holding() const { return holding_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<bool(const QObject&)> blocked_;
  void Deliver();

  bool holding_ = false;
  bool release_asked_ = false;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept_;
};

}  // namespace quintaro
