// Renders an SVG picture to a square PNG: the program icon's fixed sizes for the
// desktop's icon theme. Usage: render_icon PICTURE.svg SIZE OUT.png
// An OUT ending in .rgba gets the bare pixels instead (premultiplied R, G, B, A bytes, row
// after row), which the program takes as they are: reading a PNG would load Qt's
// image-format plugins at start-up.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  bool ok = false;
  const int size = args.size() == 4 ? args[2].toInt(&ok) : 0;
  if (!ok || size <= 0 || size > 4096) {
    std::fputs("usage: render_icon PICTURE.svg SIZE OUT.png|OUT.rgba\n", stderr);
    return 2;
  }
  QSvgRenderer renderer(args[1]);
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  QDir().mkpath(QFileInfo(args[3]).absolutePath());
  bool written = false;
  if (args[3].endsWith(QLatin1String(".rgba"))) {
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QFile out(args[3]);
    written = out.open(QIODevice::WriteOnly);
    for (int y = 0; written && y < size; ++y) {
      const auto* row = reinterpret_cast<const char*>(pixels.constScanLine(y));
      written = out.write(row, qint64{size} * 4) == qint64{size} * 4;
    }
    written = written && out.flush();
  } else {
    written = image.save(args[3], "PNG");
  }
  if (!written) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(args[3]));
    return 1;
  }
  return 0;
}
