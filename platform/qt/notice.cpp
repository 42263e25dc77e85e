#include "platform/qt/notice.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "i18n/i18n.h"

namespace tessaron::qt {

Notice::Notice(QWidget* clock)
    : QFrame(clock, Qt::Tool),
      text_(new QLabel(this)),
      action_(new QPushButton(this)),
      close_(new QPushButton(this)) {
  setObjectName("Notice");
  setFrameShape(QFrame::StyledPanel);
  // Beside the clock without taking its keyboard: a user in the middle of a command goes on.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowModality(Qt::NonModal);
  // A title of its own: the desktop's window list and a screen reader tell it from the clock.
  setWindowTitle(QString::fromStdString(i18nc("notice window title", "Notice")));
  text_->setObjectName("NoticeText");
  text_->setWordWrap(true);
  text_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  action_->setObjectName("NoticeAction");
  close_->setObjectName("NoticeClose");
  close_->setText(QString::fromStdString(i18nc("notice button", "Close")));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(action_);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(buttons);
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
  connect(action_, &QPushButton::clicked, this, [this] {
    hide();
    // Taken first: the action may show a notice of its own.
    const auto act = std::move(onAction_);
    onAction_ = nullptr;
    if (act) act();
  });
}

void Notice::show(const QString& text, const QString& action, std::function<void()> onAction) {
  text_->setText(text);
  setAccessibleDescription(text);
  action_->setText(action);
  action_->setVisible(!action.isEmpty());
  onAction_ = std::move(onAction);
  // Under the clock, as wide as it; above it where the screen ends below.
  const QWidget* clock = parentWidget();
  const QRect frame = clock->frameGeometry();
  setFixedWidth(std::max(frame.width(), 240));
  adjustSize();
  QPoint at = frame.bottomLeft() + QPoint(0, 1);
  if (const QScreen* screen = clock->screen();
      screen != nullptr && at.y() + height() > screen->availableGeometry().bottom()) {
    at.setY(frame.top() - height() - 1);
  }
  move(at);
  QFrame::show();
  raise();
}

QString Notice::text() const { return text_->text(); }

}  // namespace tessaron::qt
