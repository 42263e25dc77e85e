#include "platform/qt/text.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tessaron::qt {

void installQtTranslations(QCoreApplication& app) {
  // Qt's own words (the colour chooser, a message box's buttons, --help's options), from
  // the translations Qt ships, in the language of the catalog our own texts come from:
  // English beside English, even where LANGUAGE names a language whose catalog was refused
  // or that gettext ignores (the C locale).
  const std::string language = catalogLanguage();
  if (!language.empty()) {
    auto* qtBase = new QTranslator(&app);
    if (qtBase->load(QLocale(QString::fromStdString(language)), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(qtBase);
    } else {
      delete qtBase;
    }
  }
  // A right-to-left language mirrors the window, as Qt's own translation of it would ask;
  // said here too for a machine without Qt's translations.
  if (qobject_cast<QGuiApplication*>(&app) != nullptr && !language.empty() &&
      QLocale(QString::fromStdString(language)).textDirection() == Qt::RightToLeft) {
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  }
}

}  // namespace tessaron::qt
