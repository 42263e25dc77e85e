#include "platform/qt/program_files.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/qt/paths.h"

namespace tessaron::qt {

namespace {

// Relative to the executable's folder in an installed tree; set by the build from the
// install layout, so the tree can be moved as a whole.
constexpr const char* kPrivateFromBin = TESSARON_PRIVATE_FROM_BIN;
constexpr const char* kDataFromBin = TESSARON_DATA_FROM_BIN;

std::string fromFolder(const std::string& folder, const char* relative) {
  return cleanPath(folder + "/" + relative);
}

// XDG_CONFIG_HOME or XDG_DATA_HOME, else its place under the home folder.
std::string userLocation(const char* variable, const char* underHome) {
  const std::string where = absolutePathFrom(variable);
  return where.empty() ? cleanPath(userHome() + underHome) : where;
}

// What an autostart entry runs: the command's bare name where the search path finds this
// very program by it (the same file, whatever links lead there), else its whole path (a
// copy, or a tree outside the search path).
std::string startCommandFor(const std::string& folder) {
  const std::string program = cleanPath(folder + "/tessaron");
  const std::string found = findExecutable("tessaron");
  if (!found.empty() && sameFile(found, program)) return "tessaron";
  return program;
}

}  // namespace

std::string userHome() {
  if (const std::string home = absolutePathFrom("HOME"); !home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  if (found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return cleanPath(found->pw_dir);
  }
  return "/";
}

std::string privateProgramFile(const std::string& name) {
  const std::string folder = programFolder();
  const std::string beside = folder + "/" + name;
  if (::access(beside.c_str(), F_OK) == 0) return beside;
  return fromFolder(folder, kPrivateFromBin) + "/" + name;
}

void findProgramFolders(ProgramInfo& info) {
  const std::string folder = programFolder();
  findProgramFolders(info, folder, isWritableFolder(folder));
}

void findProgramFolders(ProgramInfo& info, const std::string& folder, bool writable) {
  const std::string installedData = fromFolder(folder, kDataFromBin);
  // The shipped data folder marks an installed tree, whoever runs it: the superuser can
  // write to /usr/bin, and a test's installed copy is writable too.
  const bool installed = isFolder(installedData);
  info.dataFolder = installed ? installedData : folder;
  info.autostartFolder = userLocation("XDG_CONFIG_HOME", "/.config") + "/autostart";
  info.startCommand = startCommandFor(folder);
  if (!installed && writable) {
    info.settingsFolder = info.userFolder = folder;
    return;
  }
  if (!installed) info.portableFolder = folder;
  info.settingsFolder = userLocation("XDG_CONFIG_HOME", "/.config") + "/tessaron";
  info.userFolder = userLocation("XDG_DATA_HOME", "/.local/share") + "/tessaron";
}

}  // namespace tessaron::qt
