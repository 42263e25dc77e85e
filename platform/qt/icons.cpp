#include "platform/qt/icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>
#include <utility>
#include <vector>

#include "commands/menu.h"

namespace tessaron::qt {

namespace {

// Rendered once for each size, mode and ink (the palette's text colour), then kept: the
// toolbar repaints its pictures far more often than their look changes. The program's icon
// keeps only the sizes the build drew for it: the window system takes it once per window,
// and any other size drawn for it would stay in memory for nothing.
class PictureEngine : public QIconEngine {
 public:
  // `ready`: pictures already drawn at their own sizes, handed out as they are. None of
  // them goes through Qt's pixmap cache, whose sweep would wake the clock once more.
  PictureEngine(QByteArray svg, bool keep, QList<QPixmap> ready = {})
      : svg_(std::move(svg)), keep_(keep), ready_(std::move(ready)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    QPixmap picture = rendered((QSizeF(rect.size()) * scale).toSize(), mode);
    picture.setDevicePixelRatio(scale);
    painter->drawPixmap(rect, picture);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    return rendered(size, mode);
  }

  QIconEngine* clone() const override { return new PictureEngine(svg_, keep_, ready_); }

  // The sizes a window manager gets the program's icon in: the window system's own choice
  // for a scalable icon, less its 128 px, whose drawing starts a pool of threads in a clock
  // that has no other use for them. Larger icons come from the desktop entry's icon.
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {QSize(16, 16), QSize(32, 32), QSize(64, 64)};
  }

 private:
  QByteArray svg_;
  bool keep_;
  QList<QPixmap> ready_;
  struct Key {
    QSize size;
    QIcon::Mode mode;
    QRgb ink;
    bool operator==(const Key&) const = default;
  };
  std::vector<std::pair<Key, QPixmap>> rendered_;  // a few sizes and modes at most

  QPixmap rendered(const QSize& size, QIcon::Mode mode) {
    if (mode == QIcon::Normal) {
      for (const QPixmap& picture : ready_) {
        if (picture.size() == size) return picture;
      }
    }
    const QPalette palette = QGuiApplication::palette();
    const QColor ink = palette.color(
        mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
    const Key key{size, mode, ink.rgba()};
    for (const auto& [k, picture] : rendered_) {
      if (k == key) return picture;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (mode == QIcon::Disabled) painter.setOpacity(0.45);
    QByteArray svg = svg_;
    svg.replace("currentColor", ink.name().toLatin1());
    QSvgRenderer(svg).render(&painter, QRectF(image.rect()));
    painter.end();
    if (!keep_) return QPixmap::fromImage(std::move(image));
    // A palette change makes the old ones useless; zoom steps add a size each.
    if (rendered_.size() >= 16) rendered_.clear();
    rendered_.emplace_back(key, QPixmap::fromImage(std::move(image)));
    return rendered_.back().second;
  }
};

// The picture list's key, in lower case, names the picture's file; empty for an unknown
// index.
QByteArray pictureFile(int index) {
  if (index < 1 || index > static_cast<int>(kImageKeys.size())) return {};
  const QString key = QString::fromLatin1(kImageKeys[static_cast<std::size_t>(index - 1)]);
  QFile file(QStringLiteral(":/icons/%1.svg").arg(key.toLower()));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

QIcon toolbarIcon(int index) {
  QByteArray svg = pictureFile(index);
  if (svg.isEmpty()) return QIcon();
  return QIcon(new PictureEngine(std::move(svg), index != 1));
}

QIcon programIcon() {
  QList<QPixmap> ready;
  for (int size : {16, 32, 64}) {
    // Bare pixels, as the build rendered them: a PNG would load every image-format plugin.
    QFile file(QStringLiteral(":/icons/program/%1.rgba").arg(size));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray pixels = file.readAll();
    if (pixels.size() != qsizetype{size} * size * 4) continue;
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, size * 4,
                       QImage::Format_RGBA8888_Premultiplied);
    ready.append(QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
  }
  // Any other size, or one the build did not leave, is drawn from the picture when asked for.
  return QIcon(new PictureEngine(pictureFile(1), false, std::move(ready)));
}

}  // namespace tessaron::qt
