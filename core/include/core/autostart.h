#pragma once
// The desktop's entry that starts the clock with the session: a file of the XDG autostart
// folder, the same name as the program's desktop entry. The clock marks the entries it
// writes, and treats any other as the user's own: it never removes or replaces one of those
// without asking.
//
// Example: for a copy in "/home/ann/My Clock" the entry's command line is
//   Exec="/home/ann/My Clock/tessaron"
// and for the installed clock, Exec=tessaron. A copy in a folder whose name is not UTF-8
// ("/srv/app-\xe9t\xe9", Latin-1) cannot be named in a desktop entry's text, so the shell
// makes the name's bytes:
//   Exec=/bin/sh -c "exec \\"\\$(printf '/srv/app-\\\\351t\\\\351/tessaron')\\""
// The user's own "Exec=tessaron --my-own-flag" with "Hidden=true" reads as
// {ours false, starts false}; without Hidden, {ours false, starts true}.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron {

constexpr const char* kAutostartFileName = "org.tessaron.Tessaron.desktop";
// The key that marks an entry as the clock's own.
constexpr const char* kAutostartMarkKey = "X-Tessaron-Autostart";
// Larger than any entry a person writes; a larger file is not read, and so not the clock's.
constexpr std::size_t kMaxAutostartEntryBytes = 64 * 1024;

// The command that runs `program` as an Exec key holds it: quoted where the desktop entry
// rules ask for it (a blank, a quote, "$", "\"...), "%" doubled, and as a string value
// escaped ("\\", "\n"); a name that is not UTF-8 made by the shell from octal escapes.
// Nothing for a name no entry can run (one that ends in a line break).
std::optional<std::string> execValue(const std::string& program);
// The whole entry, for the file of that name; nothing where execValue has none.
std::optional<std::string> formatAutostartEntry(const std::string& program);

// What an entry found in the autostart folder is to the switch.
struct AutostartEntry {
  bool ours = false;    // the clock wrote it: it carries the mark
  bool starts = false;  // the session starts this very clock from it
};
// `startCommand` is what this clock's own entry would run (ProgramInfo::startCommand).
AutostartEntry readAutostartEntry(std::string_view contents, const std::string& startCommand);

// The arguments of an Exec value as the desktop reads them (string escapes, then quoting,
// "%%" as "%"); nothing when its quoting is broken.
std::optional<std::vector<std::string>> execArguments(std::string_view value);

bool isUtf8(std::string_view text);

}  // namespace tessaron
