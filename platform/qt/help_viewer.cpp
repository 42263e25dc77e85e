#include "platform/qt/help_viewer.h"

#include <QAction>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

#include "platform/qt/clock_accessible.h"
#include "platform/qt/files.h"
#include "platform/qt/paths.h"
#include "platform/qt/text.h"

namespace tessaron::qt {

namespace {
// The shipped help files are a few KiB; a larger one is not a help file.
constexpr std::size_t kMaxHelpBytes = 4 * 1024 * 1024;
}  // namespace

HelpViewer::HelpViewer() : browser_(new QTextBrowser(this)) {
  installClockAccessibility();  // a window to a screen reader, not a filler
  setObjectName("HelpViewer");
  browser_->setObjectName("HelpText");  // read line by line (see HelpTextAccessible)
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  browser_->setOpenExternalLinks(true);
  // Read-only, with a caret: the arrows move through the text and Tab through its links,
  // and a screen reader reads the line or link they reach instead of the whole page.
  browser_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  // Read, then put away: Ctrl+W as for a document's window (Esc as for a dialog, below).
  auto* closeKey = new QAction(this);
  closeKey->setObjectName("CloseHelp");
  closeKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  closeKey->setShortcutContext(Qt::WindowShortcut);
  connect(closeKey, &QAction::triggered, this, &QWidget::close);
  addAction(closeKey);
  auto* quitKey = new QAction(this);
  quitKey->setObjectName("Quit");
  quitKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quitKey->setShortcutContext(Qt::WindowShortcut);
  connect(quitKey, &QAction::triggered, this, [this] {
    if (closeClock_) closeClock_();
  });
  addAction(quitKey);
  resize(560, 480);
  connect(browser_, &QTextBrowser::sourceChanged, this,
          [this] { setWindowTitle(browser_->documentTitle()); });
}

void HelpViewer::keyPressEvent(QKeyEvent* event) {
  // Read, then put away: Esc closes the viewer as it closes a dialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

std::optional<QString> HelpViewer::open(const std::string& path) {
  // Read here by its bytes: the browser would look the file up by a URL's text, which
  // cannot name a folder whose name is not UTF-8.
  const FileRead file = readSmallFile(path, kMaxHelpBytes);
  if (file.status != FileRead::Status::Read) {
    return qi18n("Cannot open the help file %1: %2", shownPath(path).toStdString(),
                 file.status == FileRead::Status::Missing ? std::strerror(ENOENT) : file.reason);
  }
  // The files keep their traditional names; their content is HTML, in the character set
  // it declares (UTF-8 when it declares none), as the browser itself would take it.
  const QByteArray html(file.contents.data(), static_cast<qsizetype>(file.contents.size()));
  QStringDecoder decoder = QStringDecoder::decoderForHtml(html);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  browser_->setHtml(decoder.decode(html));
  setWindowTitle(browser_->documentTitle());
  // Read from the top, line by line, from the caret's place.
  browser_->moveCursor(QTextCursor::Start);
  browser_->setFocus();
  show();
  raise();
  activateWindow();
  return std::nullopt;
}

}  // namespace tessaron::qt
