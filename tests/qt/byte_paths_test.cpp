// Folders whose names are not UTF-8 (Latin-1 "app-été" is "app-\xe9t\xe9"): the program
// folder, the XDG folders and HOME keep their bytes through every file the clock reads,
// writes, plays, shows or runs, and nothing is made under a name with U+FFFD in it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/browser_process.h"
#include "platform/qt/help_viewer.h"
#include "platform/qt/paths.h"
#include "platform/qt/program_files.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/sound.h"
#include "tests/qt/wait_for.h"

namespace tessaron::qt::byte_paths_test {
namespace {

namespace fs = std::filesystem;

const std::string kReplacement = "\xef\xbf\xbd";  // U+FFFD in UTF-8: a name that lost its bytes

// An environment variable set for one test and put back after it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedVariable() { set(old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  ::chmod(path.c_str(), mode);
}

class BytePaths : public ::testing::Test {
 protected:
  QTemporaryDir root;
  const std::string base = QFile::encodeName(root.path()).toStdString();
  const std::string app = base + "/app-\xe9t\xe9";

  void SetUp() override { ASSERT_TRUE(fs::create_directory(app)); }
  // QTemporaryDir takes the names as text, and cannot remove what it cannot name.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(base, ignored);
  }

  // Every name made under the test's folder, none of them decoded and re-encoded.
  std::vector<std::string> replacedNames() const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
      if (e.path().native().find(kReplacement) != std::string::npos) {
        found.push_back(e.path().native());
      }
    }
    return found;
  }
};

TEST(CleanPath, TakesStepsAndSeparatorsAwayAndKeepsEveryOtherByte) {
  struct Case {
    const char* name;
    std::string path, clean;
  };
  const Case cases[] = {
      {"doubled separators, a step back and a trailing one", "/opt//tessaron/bin/../share/",
       "/opt/tessaron/share"},
      {"a Latin-1 folder with a dot step", "/home/ann/app-\xe9t\xe9/./", "/home/ann/app-\xe9t\xe9"},
      {"bytes that are no text at all, stepped out of", "/x/\xff\xfe/../y\x80", "/x/y\x80"},
      {"the root", "/", "/"},
      {"above the root", "/..", "/"},
      {"relative", "a//b/./c/../d/", "a/b/d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cleanPath(c.path), c.clean);
  }
}

// A copy in a Latin-1 folder keeps its files there, and XDG folders or a home named in
// Latin-1 hold the user's files under their own bytes.
TEST_F(BytePaths, ProgramFoldersKeepTheBytesOfEveryFolder) {
  const std::string config = base + "/conf-\xe9", data = base + "/data-\xe9";
  const std::string home = base + "/home-\xe9";
  const std::string installed = base + "/opt-\xe9/bin";
  ASSERT_TRUE(fs::create_directories(installed));
  ASSERT_TRUE(fs::create_directories(base + "/opt-\xe9/share/tessaron"));
  struct Case {
    const char* name;
    std::string folder;
    bool writable;
    bool xdg;  // XDG_CONFIG_HOME and XDG_DATA_HOME set; otherwise under HOME
    std::string dataFolder, settingsFolder, userFolder, portableFolder, autostartFolder;
  };
  const Case cases[] = {
      {"a copy that may write its folder", app, true, true, app, app, app, "",
       config + "/autostart"},
      {"a read-only copy", app, false, true, app, config + "/tessaron", data + "/tessaron", app,
       config + "/autostart"},
      {"a read-only copy, the XDG folders in a Latin-1 home", app, false, false, app,
       home + "/.config/tessaron", home + "/.local/share/tessaron", app,
       home + "/.config/autostart"},
      {"installed in a Latin-1 tree", installed, false, true, base + "/opt-\xe9/share/tessaron",
       config + "/tessaron", data + "/tessaron", "", config + "/autostart"},
  };
  const ScopedVariable setHome("HOME", home);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedVariable setConfig("XDG_CONFIG_HOME",
                                   c.xdg ? std::optional<std::string>(config) : std::nullopt);
    const ScopedVariable setData("XDG_DATA_HOME",
                                 c.xdg ? std::optional<std::string>(data) : std::nullopt);
    ProgramInfo info;
    findProgramFolders(info, c.folder, c.writable);
    EXPECT_EQ(info.dataFolder, c.dataFolder);
    EXPECT_EQ(info.settingsFolder, c.settingsFolder);
    EXPECT_EQ(info.userFolder, c.userFolder);
    EXPECT_EQ(info.portableFolder, c.portableFolder);
    EXPECT_EQ(info.autostartFolder, c.autostartFolder);
  }
}

// The bare name only where the search path leads to this very file: found by its device
// and inode, not by names that text would blur together.
TEST_F(BytePaths, AutostartNamesTheCopyByItsBytesUnlessTheSearchPathFindsIt) {
  const std::string linked = base + "/linked-\xe9", other = base + "/other-\xe9";
  ASSERT_TRUE(fs::create_directory(linked) && fs::create_directory(other));
  write(app + "/tessaron", "#!/bin/sh\n", 0755);
  write(other + "/tessaron", "#!/bin/sh\n", 0755);  // the same text, another file
  fs::create_symlink(app + "/tessaron", linked + "/tessaron");
  struct Case {
    const char* name;
    std::string path;
    std::string command;
  };
  const Case cases[] = {
      {"the copy's own folder on the search path", "/nowhere:" + app, "tessaron"},
      {"a link to it on the search path", linked + ":/bin", "tessaron"},
      {"another program of that name found first", other + ":" + app, app + "/tessaron"},
      {"not on the search path", "/nowhere", app + "/tessaron"},
      {"only a relative entry leads there", "app-\xe9t\xe9", app + "/tessaron"},
  };
  const ScopedVariable noConfig("XDG_CONFIG_HOME", base + "/config");
  const std::string working = fs::current_path();
  fs::current_path(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedVariable setPath("PATH", c.path);
    ProgramInfo info;
    findProgramFolders(info, app, true);
    EXPECT_EQ(info.startCommand, c.command);
  }
  fs::current_path(working);
}

// The platform's file calls find, make, write, read and remove files under their bytes.
TEST_F(BytePaths, FileCallsKeepTheFolderNamesBytes) {
  QtPlatform platform;
  const std::string folder = app + "/settings-\xe9";
  const std::string file = folder + "/Tessa.sav";
  ASSERT_TRUE(platform.makeFolder(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(platform.writeFileReplacing(file, "saved\r\n"), std::nullopt);
  EXPECT_EQ(read(file), "saved\r\n");
  const FileRead back = platform.readFile(file, 256);
  EXPECT_EQ(back.status, FileRead::Status::Read);
  EXPECT_EQ(back.contents, "saved\r\n");
  EXPECT_TRUE(platform.isOrdinaryFile(file));
  EXPECT_TRUE(platform.isOrdinaryFileBelow(file, app + "/"));
  EXPECT_FALSE(platform.isOrdinaryFileBelow(file, base + "/app-"));
  EXPECT_EQ(platform.removeFile(file), std::nullopt);
  EXPECT_FALSE(fs::exists(file));
  write(folder + "/x", "");
  EXPECT_FALSE(platform.makeFolder(folder + "/x/y")) << "a file stands in the way";
  EXPECT_EQ(replacedNames(), std::vector<std::string>{});
}

TEST_F(BytePaths, HelpOpensFromAFolderThatIsNotUtf8) {
  const std::string file = app + "/Tessa.hlp";
  fs::copy_file(std::string(TESSARON_DATA_DIR) + "/Tessa.hlp", file);
  HelpViewer help;
  EXPECT_EQ(help.open(file), std::nullopt);
  EXPECT_EQ(help.windowTitle(), "Tessaron Help");
  EXPECT_TRUE(help.browser()->toPlainText().contains("binary clock"));
  // A missing one is named as the user can read it.
  const auto error = help.open(app + "/TSShortcut.hlp");
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->contains(QString::fromUtf8("app-\uFFFDt\uFFFD/TSShortcut.hlp")))
      << error->toStdString();
}

// Both helpers start from a Latin-1 folder, and the sound helper is told the sound's bytes.
TEST_F(BytePaths, HelpersStartFromAFolderThatIsNotUtf8AndHearTheFilesBytes) {
  const std::string log = base + "/log";
  write(app + "/tessaron_sound",
        "#!/bin/sh\n"
        "while read -r n verb url; do\n"
        "  echo \"$url\" >> '" +
            log +
            "'\n"
            "  echo \"$n idle\"\n"
            "done\n",
        0755);
  write(app + "/tessaron_browser",
        "#!/bin/sh\n"
        "read -r n verb address <&3\n"
        "echo \"browser $verb\" >> '" +
            log +
            "'\n"
            "echo \"$n opened\" >&3\n",
        0755);
  const std::string sound = app + "/ding \xe9\n.wav";  // a space and a line break too
  SoundPlayer player(app + "/tessaron_sound", 5000);
  player.playOnce(sound);
  ASSERT_TRUE(test::waitFor([&] { return !read(log).empty(); }, 10000));
  const QByteArray url = QByteArray::fromStdString(read(log)).trimmed();
  ASSERT_TRUE(url.startsWith("file://")) << url.toStdString();
  EXPECT_EQ(QByteArray::fromPercentEncoding(url.mid(7)).toStdString(), sound);

  BrowserProcess browser(app + "/tessaron_browser");
  int failures = 0;
  browser.open("http://127.0.0.1/tessa/tssupport.php", [&] { ++failures; });
  EXPECT_TRUE(
      test::waitFor([&] { return read(log).find("browser open") != std::string::npos; }, 10000));
  EXPECT_EQ(failures, 0);
  player.waitForOneShot(1000);
}

}  // namespace
}  // namespace tessaron::qt::byte_paths_test
