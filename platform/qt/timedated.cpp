#include "platform/qt/timedated.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <time.h>

#include <QFileSystemWatcher>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <tuple>

#include "platform/qt/bus_connection.h"

namespace tessaron::qt {

namespace {
constexpr const char* kPath = "/org/freedesktop/timedate1";
constexpr const char* kInterface = "org.freedesktop.timedate1";
constexpr const char* kProperty = "Timezone";
constexpr const char* kMatch =
    "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "path='/org/freedesktop/timedate1'";
// After a loss: tries at 50 ms, 100 ms … 1.6 s, for a bus being restarted.
constexpr int kQuickTries = 6;
constexpr int kFirstQuickTryMs = 50;
// A try that has had no answer for this long gives way to a new one at the minute's retry.
constexpr std::int64_t kHungTrySeconds = 50;
// Each try given up unanswered leaves its connection in a silent bus's queue until the bus
// takes it; past this many in a row the last one is kept (answered if the bus wakes), so a
// stopped bus's queue (SOMAXCONN deep) is never filled by the clock.
constexpr int kMaxHungTries = 60;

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

// timedated's signal read from libdbus's message.
struct TimedatedListener::Bus {
  // body = (interface s, changed a{sv}, invalidated as): whether it is timedated's and has
  // Timezone in either list. Each type is checked before its value is read.
  static bool namesTheZone(DBusMessage* message) {
    DBusMessageIter body;
    if (!dbus_message_has_signature(message, "sa{sv}as") ||
        !dbus_message_iter_init(message, &body) ||
        dbus_message_iter_get_arg_type(&body) != DBUS_TYPE_STRING) {
      return false;
    }
    const char* interface = nullptr;
    dbus_message_iter_get_basic(&body, &interface);
    if (std::strcmp(interface, kInterface) != 0 || !dbus_message_iter_next(&body)) return false;
    const std::optional<bool> changed = anyIsZone(&body, DBUS_TYPE_DICT_ENTRY);
    if (!changed || !dbus_message_iter_next(&body)) return false;
    const std::optional<bool> invalidated = anyIsZone(&body, DBUS_TYPE_STRING);
    return invalidated && (*changed || *invalidated);
  }

  // Whether an item of the array at `array` (of strings, or of entries keyed by strings) is
  // the zone's property; none if it is no such array.
  static std::optional<bool> anyIsZone(DBusMessageIter* array, int item) {
    if (dbus_message_iter_get_arg_type(array) != DBUS_TYPE_ARRAY ||
        dbus_message_iter_get_element_type(array) != item) {
      return std::nullopt;
    }
    bool named = false;
    DBusMessageIter items;
    dbus_message_iter_recurse(array, &items);
    for (; dbus_message_iter_get_arg_type(&items) == item; dbus_message_iter_next(&items)) {
      DBusMessageIter key = items;
      if (item == DBUS_TYPE_DICT_ENTRY) dbus_message_iter_recurse(&items, &key);
      named = named || isZone(&key);
    }
    return named;
  }

  // Whether the string at `name` is the zone's property.
  static bool isZone(DBusMessageIter* name) {
    if (dbus_message_iter_get_arg_type(name) != DBUS_TYPE_STRING) return false;
    const char* text = nullptr;
    dbus_message_iter_get_basic(name, &text);
    return std::strcmp(text, kProperty) == 0;
  }
};

QString TimedatedListener::systemBusAddress() {
  const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
  return address.isEmpty() ? QStringLiteral("unix:path=/run/dbus/system_bus_socket") : address;
}

TimedatedListener::TimedatedListener(const QString& address, std::function<void()> onZoneChange)
    : bus_(new BusConnection(this)), onZoneChange_(std::move(onZoneChange)) {
  std::tie(socketName_, abstract_) = unixSocket(address.toStdString());
  again_ = new QTimer(this);
  again_->setSingleShot(true);
  connect(again_, &QTimer::timeout, this, [this] {
    if (!listening_) connectToBus();
  });
  // Once the bus has answered the match, a signal sent from then on is heard. An error (the
  // bus's, or libdbus's own when the connection is lost) ends the try.
  bus_->onReady([this] {
    const bool asked = bus_->addMatch(kMatch, [this](DBusMessage* reply) {
      if (reply == nullptr || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        bus_->lose();
        return;
      }
      listening_ = true;
      quickTries_ = 0;
      hungTries_ = 0;
      again_->stop();
    });
    if (!asked) bus_->lose();
  });
  // Any sender: a false report only has the zone file read again, which is always safe.
  bus_->onSignal([this](DBusMessage* message) {
    if (dbus_message_is_signal(message, DBUS_INTERFACE_PROPERTIES, "PropertiesChanged") &&
        dbus_message_has_path(message, kPath) && Bus::namesTheZone(message)) {
      onZoneChange_();
    }
  });
  bus_->onLost([this] {
    const bool heard = std::exchange(listening_, false);
    if (heard) {
      tryAgainSoon();
    } else {
      failed();
    }
  });
  // A Unix socket alone: libdbus would look a tcp: bus's host name up on this thread, and
  // wait for it. Such a bus is not listened to; the minute's look at the zone file remains.
  if (socketName_.empty()) return;
  char* escaped = dbus_address_escape_value(socketName_.c_str());
  if (escaped == nullptr) return;
  address_ = (abstract_ ? "unix:abstract=" : "unix:path=") + std::string(escaped);
  dbus_free(escaped);
  watchFolder();
  // No quick tries at the start: a machine without that bus costs nothing.
  quickTries_ = kQuickTries;
  connectToBus();
}

TimedatedListener::~TimedatedListener() { close(); }

void TimedatedListener::retry() {
  if (listening_ || address_.empty()) return;
  if (bus_->isOpen()) {
    if (monotonicSeconds() - triedAt_ < kHungTrySeconds || hungTries_ >= kMaxHungTries) return;
    ++hungTries_;
  }
  quickTries_ = kQuickTries;  // one try, no quick ones after it
  connectToBus();
}

void TimedatedListener::close() {
  bus_->close();
  listening_ = false;
}

void TimedatedListener::connectToBus() {
  close();
  triedAt_ = monotonicSeconds();
  socketFile_ = socketFile();
  // connect() waits only on a bus whose listen queue is full, which the limit on hung tries
  // keeps the clock from filling.
  if (!bus_->open(address_)) failed();
}

void TimedatedListener::failed() {
  // No file: the folder's watch tells when there is one.
  if (abstract_ || socketFile() != decltype(socketFile()){}) tryAgainSoon();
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
    if (bus_->isOpen() && (file == socketFile_ || (listening_ && file == decltype(file){}))) {
      return;
    }
    quickTries_ = 0;  // its socket may be made before it listens
    hungTries_ = 0;
    connectToBus();
  });
}

std::pair<dev_t, ino_t> TimedatedListener::socketFile() const {
  struct stat info {};
  if (abstract_ || socketName_.empty() || ::stat(socketName_.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

}  // namespace tessaron::qt
