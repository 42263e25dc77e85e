#pragma once
// Paths as the kernel names them: bytes, whatever the locale says. Qt decodes file names
// as UTF-8 and puts U+FFFD for bytes that are not, so a folder named in Latin-1 could not
// be found again from its QString; the clock keeps every path it uses as these bytes and
// makes text of one only to show it.
//
// Example: a copy at "/home/ann/app-\xe9t\xe9/tessaron" (Latin-1 "app-été") has
// programFolder() == "/home/ann/app-\xe9t\xe9", 16 + 7 bytes; shown, it reads
// "/home/ann/app-\uFFFDt\uFFFD". cleanPath("/opt//tessaron/bin/../share/") ==
// "/opt/tessaron/share".

#include <QString>
#include <string>

class QProcess;

namespace tessaron::qt {

// The folder of the running executable, from /proc/self/exe.
std::string programFolder();

// Without "." steps, doubled separators or a trailing one, ".." taken back lexically, as
// QDir::cleanPath does for text: "a//b/./c/../d/" gives "a/b/d".
std::string cleanPath(const std::string& path);

// The variable's value when it is an absolute path, cleaned; empty otherwise. The XDG
// rules say a relative one is to be ignored, or the files would follow the working folder.
std::string absolutePathFrom(const char* variable);

// Whether `path` is a folder (links followed), and whether this user may write in it.
bool isFolder(const std::string& path);
bool isWritableFolder(const std::string& path);

// Whether the two paths name one file (links followed): the same device and inode.
bool sameFile(const std::string& a, const std::string& b);

// The ordinary executable file `name` in the first absolute folder of PATH holding one,
// as a shell finds it; empty when none has it.
std::string findExecutable(const std::string& name);

// The path shown to the user; its bytes may not survive the trip (display only).
QString shownPath(const std::string& path);

// Starts `process` on the program at `path`, given as bytes. QProcess passes its program's
// name on as UTF-8 text, so the child runs it through a descriptor of its folder instead:
// "/proc/self/fd/<n>/<name>", which the kernel follows by the folder's bytes.
void startProgram(QProcess& process, const std::string& path);

}  // namespace tessaron::qt
