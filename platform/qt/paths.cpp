/*
 * Finds the running executable's folder, normalises paths, reads absolute paths from the
 * environment, checks folders and file identity with stat, searches PATH, and starts programs. All
 * of it works on the kernel's bytes; text only enters through QFile's encode and decode calls.
 * startProgram relies on cleanPath-free byte paths and a /proc descriptor of the program's folder.
 */
#include "platform/qt/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cstdlib>
#include <filesystem>

namespace tessaron::qt {

std::string programFolder() {
  std::string program(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", program.data(), program.size());
  // readlink adds no terminator, and a result filling the whole buffer may be cut short, so only a
  // shorter one is trusted.
  if (n > 0 && static_cast<std::size_t>(n) < program.size()) {
    program.resize(static_cast<std::size_t>(n));
    const std::size_t slash = program.rfind('/');
    // "/tessaron" gives slash 0, so the folder is "/" rather than empty.
    if (slash != std::string::npos) return slash == 0 ? "/" : program.substr(0, slash);
  }
  // Without /proc only Qt's text is left; right unless the name is not UTF-8.
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

std::string cleanPath(const std::string& path) {
  std::string clean = std::filesystem::path(path).lexically_normal().native();
  // lexically_normal keeps a trailing separator ("a/b/" stays "a/b/"); the size check leaves "/"
  // itself alone.
  if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

std::string absolutePathFrom(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || value[0] != '/') return {};
  return cleanPath(value);
}

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isWritableFolder(const std::string& path) {
  return isFolder(path) && ::access(path.c_str(), W_OK) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string findExecutable(const std::string& name) {
  const char* search = std::getenv("PATH");
  if (search == nullptr) return {};
  const std::string folders = search;
  std::size_t at = 0;
  // Using <= visits an empty last entry. For "/usr/bin:/bin" (13 bytes), the first pass gives end
  // 8 and at 9; the second gives "/bin" and at 14, which ends the loop.
  while (at <= folders.size()) {
    std::size_t end = folders.find(':', at);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(at, end - at);
    at = end + 1;
    // A relative entry names a different program from each working folder.
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = cleanPath(folder + "/" + name);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

QString shownPath(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

void startProgram(QProcess& process, const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  const int fd =
      slash == std::string::npos ? -1 : ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // Not found by its folder: QProcess reports it as a program that cannot start.
    process.setProgram(shownPath(path));
    process.start();
    return;
  }
  // With fd 7 and "/opt/x/tessaron", the program becomes "/proc/self/fd/7/tessaron".
  process.setProgram(QStringLiteral("/proc/self/fd/%1/").arg(fd) +
                     shownPath(path.substr(slash + 1)));
  // Only the child keeps the descriptor open across its exec.
  process.setChildProcessModifier([fd] { ::fcntl(fd, F_SETFD, 0); });
  process.start();
  // The modifier is cleared so a later start of this process does not touch a descriptor already
  // closed.
  process.setChildProcessModifier({});
  ::close(fd);
}

}  // namespace tessaron::qt
