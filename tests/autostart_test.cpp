// Start at Login: the desktop's autostart entry for this clock, written and removed by the
// switch, whose mark says whether an entry there starts this clock. An entry the clock did
// not write is the user's: never replaced or removed without a question.

#include "core/autostart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "commands/menu.h"
#include "core/tessaron.h"
#include "tests/fake_platform.h"

namespace tessaron::autostart_test {
namespace {

constexpr const char* kEntry = "/home/ann/.config/autostart/org.tessaron.Tessaron.desktop";

struct StartAtLogin : ::testing::Test {
  test::FakePlatform platform;
  void SetUp() override {
    platform.info.autostartFolder = "/home/ann/.config/autostart";
    platform.info.startCommand = "/home/ann/My Clock/tessaron";
  }
};

TEST_F(StartAtLogin, OnWritesTheEntryOffRemovesIt) {
  Tessaron core(platform);
  core.Form_Load();
  EXPECT_FALSE(core.item(Command::StartAtLogin).Checked);
  core.run(Command::StartAtLogin);
  EXPECT_TRUE(core.item(Command::StartAtLogin).Checked);
  ASSERT_EQ(platform.files.count(kEntry), 1u);
  EXPECT_EQ(platform.files[kEntry], *formatAutostartEntry("/home/ann/My Clock/tessaron"));
  EXPECT_NE(platform.files[kEntry].find("\nExec=\"/home/ann/My Clock/tessaron\"\n"),
            std::string::npos);
  core.run(Command::StartAtLogin);
  EXPECT_FALSE(core.item(Command::StartAtLogin).Checked);
  EXPECT_EQ(platform.files.count(kEntry), 0u);
  EXPECT_TRUE(platform.callsStartingWith("messageBox").empty());
}

// The mark is whether the entry there when the clock starts would start it, whoever made it.
TEST_F(StartAtLogin, TheMarkFollowsTheEntryMadeOrRemovedWhileTheClockWasClosed) {
  struct Case {
    const char* name;
    const char* entry;  // nullptr: none
    bool starts;
  };
  const Case cases[] = {
      {"the clock's own", "[Desktop Entry]\nExec=\"/home/ann/My Clock/tessaron\"\n", true},
      {"gone", nullptr, false},
      {"another program's", "[Desktop Entry]\nExec=xclock\n", false},
      {"disabled the XDG way",
       "[Desktop Entry]\nExec=\"/home/ann/My Clock/tessaron\"\nHidden=true\n", false},
      {"no command at all", "[Desktop Entry]\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.entry != nullptr) {
      platform.files[kEntry] = c.entry;
    } else {
      platform.files.erase(kEntry);
    }
    Tessaron core(platform);
    core.Form_Load();
    EXPECT_EQ(core.item(Command::StartAtLogin).Checked, c.starts);
    EXPECT_TRUE(core.item(Command::StartAtLogin).Enabled);
  }
}

// The user's own entries, each as a person writes one, through every click: byte for byte
// the same unless the user said yes.
TEST_F(StartAtLogin, TheUsersOwnEntryIsNeverReplacedOrRemovedUnasked) {
  const std::string ownFlag =
      "[Desktop Entry]\nType=Application\nName=My clock\n"
      "Exec=\"/home/ann/My Clock/tessaron\" --my-own-flag\nX-GNOME-Autostart-Delay=10\n";
  const std::string hidden = ownFlag + "Hidden=true\n";
  const std::string ask = "askQuestion Tessaron|";
  struct Case {
    const char* name;
    std::string entry;
    bool markAtStart;
    bool answer;  // to the question the click asks
    bool markAfter;
    bool kept;  // the user's file byte for byte; otherwise the clock's or none
  };
  const Case cases[] = {
      {"starting entry, kept", ownFlag, true, false, true, true},
      {"starting entry, removed", ownFlag, true, true, false, false},
      {"hidden entry, kept", hidden, false, false, false, true},
      {"hidden entry, replaced", hidden, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.files[kEntry] = c.entry;
    platform.calls.clear();
    Tessaron core(platform);
    core.Form_Load();
    ASSERT_EQ(core.item(Command::StartAtLogin).Checked, c.markAtStart);
    platform.questionAnswers = {c.answer};
    core.run(Command::StartAtLogin);
    const auto asked = platform.callsStartingWith("askQuestion");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind(ask, 0), 0u) << asked[0];
    EXPECT_NE(asked[0].find(kEntry), std::string::npos) << asked[0];
    EXPECT_EQ(core.item(Command::StartAtLogin).Checked, c.markAfter);
    if (c.kept) {
      EXPECT_EQ(platform.files[kEntry], c.entry);
    } else if (c.markAfter) {
      EXPECT_EQ(platform.files[kEntry], *formatAutostartEntry("/home/ann/My Clock/tessaron"));
    } else {
      EXPECT_EQ(platform.files.count(kEntry), 0u);
    }
    EXPECT_TRUE(platform.callsStartingWith("messageBox").empty());
  }
}

// The folder is read at each click, not remembered from the start.
TEST_F(StartAtLogin, AnEntryWrittenWhileTheClockRunsIsTheUsers) {
  Tessaron core(platform);
  core.Form_Load();
  ASSERT_FALSE(core.item(Command::StartAtLogin).Checked);
  // One that starts the clock already: on, and nothing written over it.
  const std::string starts = "[Desktop Entry]\nExec=\"/home/ann/My Clock/tessaron\" -x\n";
  platform.files[kEntry] = starts;
  core.run(Command::StartAtLogin);
  EXPECT_TRUE(core.item(Command::StartAtLogin).Checked);
  EXPECT_EQ(platform.files[kEntry], starts);
  EXPECT_TRUE(platform.callsStartingWith("askQuestion").empty());
  // Off over it asks; closing the box keeps it.
  core.run(Command::StartAtLogin);
  EXPECT_EQ(platform.callsStartingWith("askQuestion").size(), 1u);
  EXPECT_TRUE(core.item(Command::StartAtLogin).Checked);
  EXPECT_EQ(platform.files[kEntry], starts);
  // The clock's own entry, changed by the user into theirs behind the mark, is asked for too.
  platform.files.erase(kEntry);
  core.run(Command::StartAtLogin);
  ASSERT_FALSE(core.item(Command::StartAtLogin).Checked);
  core.run(Command::StartAtLogin);
  ASSERT_TRUE(core.item(Command::StartAtLogin).Checked);
  platform.files[kEntry] = starts;
  platform.calls.clear();
  core.run(Command::StartAtLogin);
  EXPECT_EQ(platform.callsStartingWith("askQuestion").size(), 1u);
  EXPECT_EQ(platform.files[kEntry], starts);
  // An entry that cannot be read starts nothing the clock knows of, and is not its own.
  platform.unreadable[kEntry] = "Permission denied";
  platform.calls.clear();
  core.run(Command::StartAtLogin);
  EXPECT_FALSE(core.item(Command::StartAtLogin).Checked);
  core.run(Command::StartAtLogin);
  EXPECT_FALSE(core.item(Command::StartAtLogin).Checked);
  EXPECT_EQ(platform.callsStartingWith("askQuestion").size(), 1u);
  EXPECT_TRUE(platform.callsStartingWith("removeFile").empty());
  EXPECT_EQ(platform.files[kEntry], starts);
}

TEST_F(StartAtLogin, AFailureSaysWhyAndTheMarkStays) {
  Tessaron core(platform);
  core.Form_Load();
  platform.writeError = "Permission denied";
  core.run(Command::StartAtLogin);
  EXPECT_FALSE(core.item(Command::StartAtLogin).Checked);
  EXPECT_EQ(
      platform.callsStartingWith("messageBox"),
      std::vector<std::string>{"messageBox 48 Tessaron|The clock could not be set to start "
                               "at login: " +
                               std::string(kEntry) + " could not be written (Permission denied)."});
  platform.writeError.reset();
  core.run(Command::StartAtLogin);
  ASSERT_TRUE(core.item(Command::StartAtLogin).Checked);
  platform.removeError = "Read-only file system";
  platform.calls.clear();
  core.run(Command::StartAtLogin);
  EXPECT_TRUE(core.item(Command::StartAtLogin).Checked);
  EXPECT_EQ(platform.files.count(kEntry), 1u);
  EXPECT_EQ(platform.callsStartingWith("messageBox").size(), 1u);
}

TEST_F(StartAtLogin, WithoutAnAutostartFolderTheSwitchIsUnavailable) {
  platform.info.autostartFolder.clear();
  Tessaron core(platform);
  core.Form_Load();
  EXPECT_FALSE(core.item(Command::StartAtLogin).Enabled);
  core.run(Command::StartAtLogin);
  EXPECT_FALSE(core.item(Command::StartAtLogin).Checked);
  EXPECT_TRUE(platform.callsStartingWith("removeFile").empty());
}

// The command as the Exec key holds it: quoted where the desktop entry rules reserve a
// character, then escaped as a string value; and read back the same way.
TEST(AutostartEntry, TheCommandIsQuotedAndEscapedAsTheExecKeyReadsIt) {
  struct Case {
    const char* name;
    const char* program;
    const char* exec;
  };
  const Case cases[] = {
      {"installed", "tessaron", "tessaron"},
      {"a plain path", "/opt/tessaron/tessaron", "/opt/tessaron/tessaron"},
      {"a blank", "/home/ann/My Clock/tessaron", "\"/home/ann/My Clock/tessaron\""},
      {"a dollar and a quote", "/a$b\"c/tessaron", "\"/a\\\\$b\\\\\"c/tessaron\""},
      {"a backslash", "/a\\b/tessaron", "\"/a\\\\\\\\b/tessaron\""},
      {"a percent is doubled", "/100%/tessaron", "/100%%/tessaron"},
      {"a line break", "/a\nb/tessaron", "\"/a\\nb/tessaron\""},
      {"UTF-8 letters as they are", "/srv/app-\xc3\xa9t\xc3\xa9/tessaron",
       "/srv/app-\xc3\xa9t\xc3\xa9/tessaron"},
      {"Latin-1 bytes made by the shell", "/srv/app-\xe9t\xe9/tessaron",
       "/bin/sh -c \"exec \\\\\"\\\\$(printf '/srv/app-\\\\\\\\351t\\\\\\\\351/tessaron')\\\\\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto exec = execValue(c.program);
    ASSERT_TRUE(exec.has_value());
    EXPECT_EQ(*exec, c.exec);
    const auto read = execArguments(*exec);
    ASSERT_TRUE(read.has_value());
    if (read->size() == 1) {
      EXPECT_EQ(read->front(), c.program);
    }
    // The clock reads its own entry as one that starts it.
    const auto entry = formatAutostartEntry(c.program);
    ASSERT_TRUE(entry.has_value());
    const AutostartEntry found = readAutostartEntry(*entry, c.program);
    EXPECT_TRUE(found.ours);
    EXPECT_TRUE(found.starts);
  }
}

// What the session runs for a name that is not UTF-8 is that name's bytes: the Exec value
// read as the desktop reads it, and its script run by the real shell with "exec" swapped for
// a printf of the name.
TEST(AutostartEntry, TheShellMakesTheBytesOfANameThatIsNotUtf8) {
  for (const std::string& program :
       {std::string("/srv/app-\xe9t\xe9/tessaron"), std::string("/x/\xff'%\\$\"`\x01 y/t")}) {
    SCOPED_TRACE(program);
    const auto arguments = execArguments(*execValue(program));
    ASSERT_TRUE(arguments.has_value());
    ASSERT_EQ(arguments->size(), 3u);
    EXPECT_EQ((*arguments)[0], "/bin/sh");
    EXPECT_EQ((*arguments)[1], "-c");
    std::string script = (*arguments)[2];
    ASSERT_EQ(script.rfind("exec ", 0), 0u);
    script = "printf %s " + script.substr(5);
    std::string quoted;  // for popen's own shell, in single quotes
    for (char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    FILE* shell = ::popen(("/bin/sh -c '" + quoted + "'").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string out;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;)
      out.append(buffer, n);
    EXPECT_EQ(::pclose(shell), 0);
    EXPECT_EQ(out, program);
  }
  EXPECT_FALSE(execValue("/srv/\xe9\n").has_value()) << "a trailing line break cannot come back";
}

TEST(AutostartEntry, WhatAnEntryIsToTheSwitch) {
  const std::string clock = "/opt/clock/tessaron";
  struct Case {
    const char* name;
    const char* contents;
    bool ours;
    bool starts;
  };
  const Case cases[] = {
      {"the user's, with flags", "[Desktop Entry]\nExec=/opt/clock/tessaron --flag\n", false, true},
      {"spaces around the sign, CRLF", "[Desktop Entry]\r\nExec = /opt/clock/tessaron\r\n", false,
       true},
      {"hidden", "[Desktop Entry]\nExec=/opt/clock/tessaron\nHidden=true\n", false, false},
      {"GNOME's switch off",
       "[Desktop Entry]\nExec=/opt/clock/tessaron\nX-GNOME-Autostart-enabled=false\n", false,
       false},
      {"another program", "[Desktop Entry]\nExec=/opt/clock/tessaron2\n", false, false},
      {"another copy", "[Desktop Entry]\nExec=tessaron\n", false, false},
      {"broken quoting", "[Desktop Entry]\nExec=\"/opt/clock/tessaron\n", false, false},
      {"keys of another group",
       "[Desktop Entry]\nName=x\n[Desktop Action a]\nExec=/opt/clock/tessaron\n", false, false},
      {"marked, another group's Hidden",
       "[Desktop Entry]\nExec=/opt/clock/tessaron\nX-Tessaron-Autostart=true\n[X]\nHidden=true\n",
       true, true},
      {"marked false", "[Desktop Entry]\nExec=/opt/clock/tessaron\nX-Tessaron-Autostart=false\n",
       false, true},
      {"a comment", "# Exec=/opt/clock/tessaron\n[Desktop Entry]\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AutostartEntry entry = readAutostartEntry(c.contents, clock);
    EXPECT_EQ(entry.ours, c.ours);
    EXPECT_EQ(entry.starts, c.starts);
  }
}

TEST(AutostartEntry, Utf8IsToldFromOtherBytes) {
  struct Case {
    const char* name;
    const char* text;
    bool utf8;
  };
  const Case cases[] = {
      {"ASCII", "/usr/bin/tessaron", true},
      {"two bytes", "\xc3\xa9", true},
      {"three bytes", "\xe6\x97\xa5", true},
      {"four bytes", "\xf0\x9f\x95\x90", true},
      {"Latin-1", "\xe9t\xe9", false},
      {"cut short", "\xe6\x97", false},
      {"overlong slash", "\xc0\xaf", false},
      {"surrogate", "\xed\xa0\x80", false},
      {"past Unicode", "\xf4\x90\x80\x80", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isUtf8(c.text), c.utf8);
  }
}

}  // namespace
}  // namespace tessaron::autostart_test
