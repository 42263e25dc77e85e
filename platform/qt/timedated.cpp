#include "platform/qt/timedated.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <time.h>

#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <tuple>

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

// libdbus's callbacks, all run on the GUI thread: from a socket notifier, a timer, or the
// listener's own dispatch.
struct TimedatedListener::Bus {
  // A watch's socket, seen by a notifier for each way libdbus waits on it.
  struct Watch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
  };

  static dbus_bool_t addWatch(DBusWatch* watch, void* data) {
    auto* listener = static_cast<TimedatedListener*>(data);
    auto* notifiers = new Watch;
    const int fd = dbus_watch_get_unix_fd(watch);
    const unsigned flags = dbus_watch_get_flags(watch);
    const auto notifier = [&](QSocketNotifier::Type type, unsigned condition) {
      auto* made = new QSocketNotifier(fd, type, listener);
      QObject::connect(made, &QSocketNotifier::activated, listener, [listener, watch, condition] {
        dbus_watch_handle(watch, condition);
        if (listener->connection_ != nullptr &&
            dbus_connection_get_dispatch_status(listener->connection_) ==
                DBUS_DISPATCH_DATA_REMAINS) {
          listener->queueDispatch();
        }
      });
      return made;
    };
    if ((flags & DBUS_WATCH_READABLE) != 0) {
      notifiers->read = notifier(QSocketNotifier::Read, DBUS_WATCH_READABLE);
    }
    if ((flags & DBUS_WATCH_WRITABLE) != 0) {
      notifiers->write = notifier(QSocketNotifier::Write, DBUS_WATCH_WRITABLE);
    }
    dbus_watch_set_data(watch, notifiers, nullptr);
    toggleWatch(watch, data);
    return TRUE;
  }

  static void toggleWatch(DBusWatch* watch, void*) {
    const auto* notifiers = static_cast<Watch*>(dbus_watch_get_data(watch));
    if (notifiers == nullptr) return;
    const bool enabled = dbus_watch_get_enabled(watch) != 0;
    for (QSocketNotifier* notifier : {notifiers->read, notifiers->write}) {
      if (notifier != nullptr) notifier->setEnabled(enabled);
    }
  }

  // Possibly from within the watch's own notifier: silenced now, deleted once it returns.
  static void removeWatch(DBusWatch* watch, void*) {
    const auto* notifiers = static_cast<Watch*>(dbus_watch_get_data(watch));
    if (notifiers == nullptr) return;
    for (QSocketNotifier* notifier : {notifiers->read, notifiers->write}) {
      if (notifier == nullptr) continue;
      notifier->setEnabled(false);
      notifier->disconnect();
      notifier->deleteLater();
    }
    delete notifiers;
    dbus_watch_set_data(watch, nullptr, nullptr);
  }

  static dbus_bool_t addTimeout(DBusTimeout* timeout, void* data) {
    auto* listener = static_cast<TimedatedListener*>(data);
    auto* timer = new QTimer(listener);
    QObject::connect(timer, &QTimer::timeout, listener, [listener, timeout] {
      dbus_timeout_handle(timeout);
      listener->queueDispatch();
    });
    dbus_timeout_set_data(timeout, timer, nullptr);
    toggleTimeout(timeout, data);
    return TRUE;
  }

  static void toggleTimeout(DBusTimeout* timeout, void*) {
    auto* timer = static_cast<QTimer*>(dbus_timeout_get_data(timeout));
    if (timer == nullptr) return;
    if (dbus_timeout_get_enabled(timeout) != 0) {
      timer->start(dbus_timeout_get_interval(timeout));
    } else {
      timer->stop();
    }
  }

  static void removeTimeout(DBusTimeout* timeout, void*) {
    auto* timer = static_cast<QTimer*>(dbus_timeout_get_data(timeout));
    if (timer == nullptr) return;
    timer->stop();
    timer->disconnect();
    timer->deleteLater();
    dbus_timeout_set_data(timeout, nullptr, nullptr);
  }

  // Called where dispatching is not allowed: the dispatch is queued.
  static void dispatchStatus(DBusConnection*, DBusDispatchStatus status, void* data) {
    if (status == DBUS_DISPATCH_DATA_REMAINS)
      static_cast<TimedatedListener*>(data)->queueDispatch();
  }

  // Hello's answer, then AddMatch's: once the bus answers the match, a signal sent from then
  // on is heard. An error (the bus's, or libdbus's own when the connection is lost) ends the
  // try.
  static void answered(DBusPendingCall* pending, void* data) {
    auto* listener = static_cast<TimedatedListener*>(data);
    if (pending != listener->pending_) return;
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    dbus_pending_call_unref(pending);
    listener->pending_ = nullptr;
    const bool hello = listener->connection_ != nullptr && !listener->listening_ &&
                       dbus_bus_get_unique_name(listener->connection_) == nullptr;
    if (reply == nullptr || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
      listener->lost_ = true;
    } else if (hello) {
      const char* name = nullptr;
      if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
          !dbus_bus_set_unique_name(listener->connection_, name) ||
          !listener->call("AddMatch", kMatch)) {
        listener->lost_ = true;
      }
    } else {
      listener->listening_ = true;
      listener->quickTries_ = 0;
      listener->hungTries_ = 0;
      listener->again_->stop();
    }
    if (reply != nullptr) dbus_message_unref(reply);
  }

  static DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* data) {
    auto* listener = static_cast<TimedatedListener*>(data);
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
      listener->lost_ = true;
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    // Any sender: a false report only has the zone file read again, which is always safe.
    if (dbus_message_is_signal(message, DBUS_INTERFACE_PROPERTIES, "PropertiesChanged") &&
        dbus_message_has_path(message, kPath) && namesTheZone(message)) {
      listener->onZoneChange_();
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }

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
    : onZoneChange_(std::move(onZoneChange)) {
  std::tie(socketName_, abstract_) = unixSocket(address.toStdString());
  again_ = new QTimer(this);
  again_->setSingleShot(true);
  connect(again_, &QTimer::timeout, this, [this] {
    if (!listening_) connectToBus();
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
  if (connection_ != nullptr) {
    if (monotonicSeconds() - triedAt_ < kHungTrySeconds || hungTries_ >= kMaxHungTries) return;
    ++hungTries_;
  }
  quickTries_ = kQuickTries;  // one try, no quick ones after it
  connectToBus();
}

void TimedatedListener::close() {
  if (pending_ != nullptr) {
    dbus_pending_call_cancel(pending_);
    dbus_pending_call_unref(pending_);
    pending_ = nullptr;
  }
  if (connection_ != nullptr) {
    // The notifiers and timers go first (libdbus removes each through the functions it
    // had), then the socket is closed: nothing here waits for the bus.
    dbus_connection_remove_filter(connection_, &Bus::filter, this);
    dbus_connection_set_dispatch_status_function(connection_, nullptr, nullptr, nullptr);
    dbus_connection_set_watch_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
    dbus_connection_set_timeout_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
    connection_ = nullptr;
  }
  listening_ = false;
  lost_ = false;
}

void TimedatedListener::connectToBus() {
  close();
  triedAt_ = monotonicSeconds();
  socketFile_ = socketFile();
  // libdbus connects the socket and returns: the handshake (credentials, AUTH, BEGIN) runs
  // later through the watches, and Hello is sent as any call. connect() itself waits only
  // on a bus whose listen queue is full, which the limit on hung tries keeps the clock from
  // filling.
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(address_.c_str(), &error);
  dbus_error_free(&error);
  if (connection_ == nullptr) {
    failed();
    return;
  }
  // libdbus would end the process when the connection closes, were it told to.
  dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  if (!dbus_connection_set_watch_functions(connection_, &Bus::addWatch, &Bus::removeWatch,
                                           &Bus::toggleWatch, this, nullptr) ||
      !dbus_connection_set_timeout_functions(connection_, &Bus::addTimeout, &Bus::removeTimeout,
                                             &Bus::toggleTimeout, this, nullptr) ||
      !dbus_connection_add_filter(connection_, &Bus::filter, this, nullptr) ||
      !call("Hello", nullptr)) {
    close();
    return;
  }
  dbus_connection_set_dispatch_status_function(connection_, &Bus::dispatchStatus, this, nullptr);
}

bool TimedatedListener::call(const char* member, const char* argument) {
  DBusMessage* message =
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, member);
  if (message == nullptr) return false;
  // No time limit: a bus that stops here is left for the minute's retry.
  const bool sent =
      (argument == nullptr ||
       dbus_message_append_args(message, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID)) &&
      dbus_connection_send_with_reply(connection_, message, &pending_, DBUS_TIMEOUT_INFINITE) &&
      pending_ != nullptr && dbus_pending_call_set_notify(pending_, &Bus::answered, this, nullptr);
  dbus_message_unref(message);
  return sent;
}

void TimedatedListener::queueDispatch() {
  if (dispatchQueued_) return;
  dispatchQueued_ = true;
  QMetaObject::invokeMethod(this, &TimedatedListener::dispatch, Qt::QueuedConnection);
}

void TimedatedListener::dispatch() {
  dispatchQueued_ = false;
  // The connection is closed here, not in a callback libdbus is running.
  while (connection_ != nullptr && !lost_ &&
         dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
  }
  if (!lost_) return;
  const bool heard = listening_;
  close();
  if (heard) {
    tryAgainSoon();
  } else {
    failed();
  }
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
    if (connection_ != nullptr &&
        (file == socketFile_ || (listening_ && file == decltype(file){}))) {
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
