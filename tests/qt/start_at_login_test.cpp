// Start at Login in the real window: the desktop's autostart entry written (and valid by
// the desktop's own checker) and removed, and the mark read from the folder at each start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/qt/scripted_window.h"

namespace tessaron::qt::start_at_login_test {
namespace {

QAction* startAtLogin(ScriptedWindow& w) { return w.window.findChild<QAction*>("StartAtLogin"); }

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// desktop-file-validate's words on `entry`: empty when it is clean.
std::string validatorSays(const QString& entry) {
  const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
  if (validator.isEmpty()) return "desktop-file-validate is missing (desktop-file-utils)";
  QProcess check;
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(validator, {entry});
  if (!check.waitForFinished(10000)) return "desktop-file-validate did not finish";
  return check.readAll().toStdString() + (check.exitCode() == 0 ? "" : " (failed)");
}

TEST(StartAtLoginWindow, OnWritesAValidEntryOffRemovesItAndTheMarkFollowsTheFolder) {
  QTemporaryDir config;
  const QString folder = config.path() + "/autostart";
  const QString entry = folder + "/org.tessaron.Tessaron.desktop";
  {
    ScriptedWindow w({}, true, folder.toStdString());
    QAction* item = startAtLogin(w);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Start at L&ogin");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    ASSERT_TRUE(QFile::exists(entry)) << "the folder is made for it";

    EXPECT_EQ(validatorSays(entry), "") << "no warning either";
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A copy in a build folder is started by its own path.
    EXPECT_TRUE(
        file.readAll().contains("\nExec=" + QCoreApplication::applicationDirPath().toUtf8()))
        << "the test's own folder stands in for the clock's";

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(QFile::exists(entry));
  }
  // Made by hand for this clock while it was closed, then removed again.
  const std::string command =
      ScriptedWindow({}, true, folder.toStdString()).platform.programInfo().startCommand;
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "made" : "removed");
    if (present) {
      QFile made(entry);
      ASSERT_TRUE(made.open(QIODevice::WriteOnly));
      made.write(
          ("[Desktop Entry]\nType=Application\nName=Tessaron\nExec=" + command + "\n").c_str());
    } else {
      ASSERT_TRUE(QFile::remove(entry));
    }
    ScriptedWindow w({}, true, folder.toStdString());
    EXPECT_EQ(startAtLogin(w)->isChecked(), present);
  }
}

// A copy in a folder whose name is not UTF-8: the entry is valid text, and the desktop's own
// launcher (GLib's, as GNOME's session uses it) runs the program at exactly those bytes.
TEST(StartAtLoginWindow, AFolderNamedInLatin1IsStartedByItsBytes) {
  QTemporaryDir root;
  const std::string base = QFile::encodeName(root.path()).toStdString();
  // QTemporaryDir cannot name what lies inside, so it is cleared by its bytes.
  struct Clear {
    std::string folder;
    ~Clear() {
      std::error_code ignored;
      for (const auto& e : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(e.path(), ignored);
      }
    }
  } clear{base};
  const std::string folder = base + "/app-\xe9t\xe9";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const std::string program = folder + "/tessaron";
  {
    std::ofstream script(program, std::ios::binary);
    script << "#!/bin/sh\nprintf '%s' \"$0\" > '" << base << "/started'\n";
  }
  ASSERT_EQ(::chmod(program.c_str(), 0755), 0);

  ScriptedWindow w({}, true, base + "/autostart");
  w.platform.startCommand = program;
  w.core.Form_Load();
  w.window.sync();
  startAtLogin(w)->trigger();
  ASSERT_TRUE(startAtLogin(w)->isChecked());
  const QString entry = root.path() + "/autostart/org.tessaron.Tessaron.desktop";
  ASSERT_TRUE(QFile::exists(entry));
  EXPECT_EQ(validatorSays(entry), "");

  const QString gio = QStandardPaths::findExecutable("gio");
  if (gio.isEmpty()) GTEST_SKIP() << "GLib's gio tool is missing (libglib2.0-bin)";
  QProcess launch;
  launch.start(gio, {"launch", entry});
  ASSERT_TRUE(launch.waitForFinished(10000));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(root.path() + "/started"); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return bytesOf(base + "/started") == program; }, 2000))
      << bytesOf(base + "/started");
}

// The user's own entry in the real window: the question is asked with its two answers, the
// safe one first under Enter, and Enter keeps the file byte for byte.
TEST(StartAtLoginWindow, TheUsersEntryIsKeptUnlessTheQuestionIsAnsweredYes) {
  QTemporaryDir config;
  const QString folder = config.path() + "/autostart";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString entry = folder + "/org.tessaron.Tessaron.desktop";
  ScriptedWindow probe({}, true, folder.toStdString());
  const std::string own = "[Desktop Entry]\nType=Application\nName=Mine\nExec=" +
                          probe.platform.programInfo().startCommand +
                          " --my-own-flag\nX-GNOME-Autostart-Delay=10\n";
  {
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(own.data(), static_cast<qint64>(own.size()));
  }
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "removed" : "kept");
    ScriptedWindow w({}, true, folder.toStdString());
    ASSERT_TRUE(startAtLogin(w)->isChecked());
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      if (yes) {
        for (QAbstractButton* b : box->buttons()) {
          if (b->text() == "Remove") b->click();
        }
      } else {
        box->defaultButton()->click();
      }
    });
    startAtLogin(w)->trigger();
    EXPECT_EQ(buttons, QStringList({"Remove", "Keep"}));
    EXPECT_EQ(startAtLogin(w)->isChecked(), !yes);
    EXPECT_EQ(QFile::exists(entry), !yes);
    if (!yes) {
      EXPECT_EQ(bytesOf(QFile::encodeName(entry).toStdString()), own);
    }
  }
}

}  // namespace
}  // namespace tessaron::qt::start_at_login_test
