#include "platform/qt/timedated.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <utility>

#include "platform/qt/bus_message.h"

namespace tessaron::qt {

namespace {
constexpr std::string_view kPath = "/org/freedesktop/timedate1";
constexpr std::string_view kInterface = "org.freedesktop.timedate1";
constexpr std::string_view kProperty = "Timezone";
constexpr std::string_view kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr std::string_view kPropertiesChanged = "PropertiesChanged";
// Any sender: a false report only has the zone file read again, which is always safe.
constexpr const char* kMatch =
    "type='signal',path='/org/freedesktop/timedate1',"
    "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "arg0='org.freedesktop.timedate1'";
// timedated's signals are a few hundred bytes; a larger message is read past, not kept.
constexpr std::uint64_t kLargestKept = 64 * 1024;
constexpr std::size_t kLongestAuthLine = 512;
// After a loss: tries at 50 ms, 100 ms … 1.6 s, for a bus being restarted.
constexpr int kQuickTries = 6;
constexpr int kFirstQuickTryMs = 50;
// A try that has had no answer for this long gives way to a new one at the minute's retry.
constexpr std::int64_t kHungTrySeconds = 50;

std::int64_t monotonicSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec;
}

// value = (any byte but '%' | '%' hex hex)*
std::string unescape(std::string_view value) {
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size()) {
      const std::string hex(value.substr(i + 1, 2));
      char* end = nullptr;
      const long byte = std::strtol(hex.c_str(), &end, 16);
      if (end == hex.c_str() + 2) {
        bytes += static_cast<char>(byte);
        i += 2;
        continue;
      }
    }
    bytes += value[i];
  }
  return bytes;
}

// The socket named by the first "unix:path=…" or "unix:abstract=…" of a D-Bus address
// (entries split by ';', keys by ','); an empty name for none.
std::pair<std::string, bool> unixSocket(std::string_view address) {
  while (!address.empty()) {
    const std::size_t end = std::min(address.find(';'), address.size());
    std::string_view entry = address.substr(0, end);
    address.remove_prefix(std::min(end + 1, address.size()));
    constexpr std::string_view kUnix = "unix:";
    if (entry.substr(0, kUnix.size()) != kUnix) continue;
    entry.remove_prefix(kUnix.size());
    while (!entry.empty()) {
      const std::size_t comma = std::min(entry.find(','), entry.size());
      const std::string_view pair = entry.substr(0, comma);
      entry.remove_prefix(std::min(comma + 1, entry.size()));
      const std::size_t equals = pair.find('=');
      if (equals == std::string_view::npos) continue;
      const std::string_view key = pair.substr(0, equals);
      if (key == "path" || key == "abstract") {
        return {unescape(pair.substr(equals + 1)), key == "abstract"};
      }
    }
  }
  return {};
}
}  // namespace

QString TimedatedListener::systemBusAddress() {
  const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
  return address.isEmpty() ? QStringLiteral("unix:path=/run/dbus/system_bus_socket") : address;
}

TimedatedListener::TimedatedListener(const QString& address, std::function<void()> onZoneChange)
    : onZoneChange_(std::move(onZoneChange)) {
  std::tie(socketName_, abstract_) = unixSocket(address.toStdString());
  again_ = new QTimer(this);
  again_->setSingleShot(true);
  connect(again_, &QTimer::timeout, this, [this] {
    if (!listening_) connectToBus();
  });
  watchFolder();
  // No quick tries at the start: a machine without that bus costs nothing.
  quickTries_ = kQuickTries;
  connectToBus();
}

TimedatedListener::~TimedatedListener() { close(); }

void TimedatedListener::retry() {
  if (listening_ || socketName_.empty()) return;
  if (socket_ >= 0 && monotonicSeconds() - triedAt_ < kHungTrySeconds) return;
  quickTries_ = kQuickTries;  // one try, no quick ones after it
  connectToBus();
}

void TimedatedListener::close() {
  // Later: a notifier may be the one whose signal is being handled.
  for (QSocketNotifier* notifier : {reader_, writer_}) {
    if (notifier == nullptr) continue;
    notifier->setEnabled(false);
    notifier->deleteLater();
  }
  reader_ = writer_ = nullptr;
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  in_.clear();
  out_.clear();
  discarding_ = 0;
  authenticated_ = false;
  listening_ = false;
}

void TimedatedListener::connectToBus() {
  close();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t room = sizeof(address.sun_path) - 1;  // a NUL ends a path, starts a name
  if (socketName_.empty() || socketName_.size() > room) return;
  std::memcpy(address.sun_path + (abstract_ ? 1 : 0), socketName_.data(), socketName_.size());
  // An abstract name is its bytes alone; a path, its bytes and the NUL.
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + socketName_.size());
  socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) return;
  // A local socket connects at once, or not at all (no listener, or its queue full).
  if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // No file: the folder's watch tells when there is one.
    const bool busThere = errno != ENOENT;
    close();
    if (busThere) tryAgainSoon();
    return;
  }
  triedAt_ = monotonicSeconds();
  socketFile_ = socketFile();
  reader_ = new QSocketNotifier(socket_, QSocketNotifier::Read, this);
  connect(reader_, &QSocketNotifier::activated, this, [this] { readable(); });
  writer_ = new QSocketNotifier(socket_, QSocketNotifier::Write, this);
  writer_->setEnabled(false);
  connect(writer_, &QSocketNotifier::activated, this, [this] { writable(); });
  send(bus::authExternal(::getuid()));
}

void TimedatedListener::tryAgainSoon() {
  if (quickTries_ < kQuickTries) again_->start(kFirstQuickTryMs << quickTries_++);
}

void TimedatedListener::watchFolder() {
  const std::size_t slash = socketName_.rfind('/');
  if (abstract_ || slash == std::string::npos) return;
  folderWatch_ = new QFileSystemWatcher(this);
  // The folder, not the socket: a bus that comes back makes a new socket file in it.
  if (!folderWatch_->addPath(QString::fromStdString(socketName_.substr(0, slash + 1)))) {
    delete folderWatch_;
    folderWatch_ = nullptr;
    return;
  }
  connect(folderWatch_, &QFileSystemWatcher::directoryChanged, this, [this] {
    // Another file of the folder; or, heard or not, a new bus in the place of the one the
    // listener is connected to, which may be stopped and never tell of its end. A bus heard
    // whose file alone went tells of its own end, if it ends.
    const auto file = socketFile();
    if (socket_ >= 0 && (file == socketFile_ || (listening_ && file == decltype(file){}))) {
      return;
    }
    quickTries_ = 0;  // its socket may be made before it listens
    connectToBus();
  });
}

std::pair<dev_t, ino_t> TimedatedListener::socketFile() const {
  struct stat info {};
  if (abstract_ || ::stat(socketName_.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

void TimedatedListener::send(std::string bytes) {
  out_ += bytes;
  writable();
}

void TimedatedListener::writable() {
  while (!out_.empty()) {
    const ssize_t sent = ::send(socket_, out_.data(), out_.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (sent < 0) {
      close();
      tryAgainSoon();
      return;
    }
    out_.erase(0, static_cast<std::size_t>(sent));
  }
  writer_->setEnabled(!out_.empty());
}

void TimedatedListener::readable() {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = ::read(socket_, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {  // the bus went away
      close();
      tryAgainSoon();
      return;
    }
    in_.append(buffer.data(), static_cast<std::size_t>(n));
    if (!authenticated_) {
      const std::size_t end = in_.find("\r\n");
      if (end == std::string::npos && in_.size() <= kLongestAuthLine) continue;
      if (end == std::string::npos || in_.compare(0, 3, "OK ") != 0) {
        // A bus that refuses us: asked again at the next minute.
        close();
        return;
      }
      in_.erase(0, end + 2);
      authenticated();
      if (socket_ < 0) return;  // the socket took none of it
    }
    // Whole messages, one by one; the bytes of one too large to keep, dropped as they come.
    for (;;) {
      const std::uint64_t dropped = std::min<std::uint64_t>(discarding_, in_.size());
      in_.erase(0, dropped);
      discarding_ -= dropped;
      if (discarding_ > 0 || in_.size() < bus::kFixedHead) break;
      const auto size = bus::messageSize(in_);
      if (!size) {
        close();
        tryAgainSoon();
        return;
      }
      if (*size > kLargestKept) {
        discarding_ = *size;
        continue;
      }
      if (in_.size() < *size) break;
      received(std::string_view(in_).substr(0, *size));
      if (socket_ < 0) return;  // the callback ended the listener's connection
      in_.erase(0, *size);
    }
  }
}

void TimedatedListener::authenticated() {
  authenticated_ = true;
  // Hello first, as the bus requires; the match's answer says the listener hears.
  matchSerial_ = 2;
  send("BEGIN\r\n" + bus::busCall(1, "Hello") + bus::busCall(matchSerial_, "AddMatch", {kMatch}));
}

void TimedatedListener::received(std::string_view message) {
  const auto head = bus::readHead(message);
  if (!head) return;
  if (head->replySerial == matchSerial_ && head->type == bus::MessageType::kReturn) {
    listening_ = true;
    quickTries_ = 0;
    again_->stop();
    return;
  }
  if (head->type != bus::MessageType::kSignal || head->path != kPath ||
      head->interface != kPropertiesInterface || head->member != kPropertiesChanged) {
    return;
  }
  const auto properties = bus::readPropertiesChanged(*head, message);
  if (!properties || properties->interface != kInterface) return;
  if (std::find(properties->names.begin(), properties->names.end(), kProperty) !=
      properties->names.end()) {
    onZoneChange_();
  }
}

}  // namespace tessaron::qt
