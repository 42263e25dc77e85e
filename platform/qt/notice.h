#pragma once
// A word to the user that stops nothing: a small window of its own beside the clock, not
// modal and shown without taking the keyboard, with the text, an optional button that
// acts on it, and Close. A newer notice replaces the one shown.
//
// Example: show("Lit and unlit dots are hard to tell apart: ... 1.28:1 ...", "Draw Rings",
// turnRingsOn) shows the text under the clock with two buttons; "Draw Rings" runs
// turnRingsOn once and closes the notice.

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

namespace tessaron::qt {

class Notice : public QFrame {
 public:
  explicit Notice(QWidget* clock);

  // An empty `action` shows no button for it.
  void show(const QString& text, const QString& action, std::function<void()> onAction);
  QString text() const;
  QPushButton* actionButton() const { return action_; }

 private:
  QLabel* text_;
  QPushButton* action_;
  QPushButton* close_;
  std::function<void()> onAction_;
};

}  // namespace tessaron::qt
