#include "platform/qt/timedated.h"

#include <sys/stat.h>
#include <time.h>

// GIO names a field `signals`, which Qt's keyword would replace.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QAbstractEventDispatcher>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <tuple>

namespace tessaron::qt {

namespace {
constexpr const char* kPath = "/org/freedesktop/timedate1";
constexpr const char* kInterface = "org.freedesktop.timedate1";
constexpr const char* kProperty = "Timezone";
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

// What an answer needs to find the try it answers: gone with the listener, or stale once a
// newer try replaced it (its cancellable then cancelled).
struct TimedatedListener::Glib {
  struct Pending {
    Pending(TimedatedListener* listener, GCancellable* attempt)
        : listener(listener), attempt(G_CANCELLABLE(g_object_ref(attempt))) {}
    ~Pending() { g_object_unref(attempt); }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    // The listener whose current try this still is, or none.
    TimedatedListener* current() const {
      return listener && listener->attempt_ == attempt && !g_cancellable_is_cancelled(attempt)
                 ? listener.data()
                 : nullptr;
    }
    QPointer<TimedatedListener> listener;
    GCancellable* attempt;
  };

  static void connected(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    g_autoptr(GError) error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
    TimedatedListener* listener = pending->current();
    if (listener == nullptr) {
      if (connection != nullptr) g_object_unref(connection);
    } else if (connection == nullptr) {
      listener->failed();
    } else {
      listener->connected(connection);
    }
  }

  // The bus's answer to a call sent after the match: it has taken the match, since a bus
  // handles one connection's messages in order. An error it sends says as much.
  static void matched(GObject* connection, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(connection), result, &error);
    TimedatedListener* listener = pending->current();
    if (listener == nullptr || (reply == nullptr && !g_dbus_error_is_remote_error(error))) return;
    listener->listening_ = true;
    listener->quickTries_ = 0;
    listener->again_->stop();
  }

  // Run only while subscribed: the listener unsubscribes before it goes.
  static void signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer data) {
    // Any sender: a false report only has the zone file read again, which is always safe.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    const gchar* interface = nullptr;
    g_autoptr(GVariant) changed = nullptr;
    g_autofree const gchar** invalidated = nullptr;
    g_variant_get(parameters, "(&s@a{sv}^a&s)", &interface, &changed, &invalidated);
    if (g_strcmp0(interface, kInterface) != 0) return;
    g_autoptr(GVariant) zone = g_variant_lookup_value(changed, kProperty, nullptr);
    if (zone != nullptr || g_strv_contains(invalidated, kProperty)) {
      static_cast<TimedatedListener*>(data)->onZoneChange_();
    }
  }

  // Run only while connected to: the listener disconnects before it lets the connection go.
  static void closed(GDBusConnection*, gboolean, GError*, gpointer data) {
    auto* listener = static_cast<TimedatedListener*>(data);
    listener->close();
    listener->tryAgainSoon();
  }
};

QString TimedatedListener::systemBusAddress() {
  const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
  return address.isEmpty() ? QStringLiteral("unix:path=/run/dbus/system_bus_socket") : address;
}

TimedatedListener::TimedatedListener(const QString& address, std::function<void()> onZoneChange)
    : address_(address.toUtf8()), onZoneChange_(std::move(onZoneChange)) {
  // GDBus answers on the main loop of the thread that asked, GLib's default one here, which
  // Qt runs on the GUI thread. Where Qt was told not to (QT_NO_GLIB=1) no answer would ever
  // come: the listener stays deaf, and the minute's look at the zone file is all there is.
  const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
  mainLoopRuns_ = dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
  if (!mainLoopRuns_) return;
  std::tie(socketName_, abstract_) = unixSocket(address_.toStdString());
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
  if (listening_ || !mainLoopRuns_) return;
  if (attempt_ != nullptr && monotonicSeconds() - triedAt_ < kHungTrySeconds) return;
  quickTries_ = kQuickTries;  // one try, no quick ones after it
  connectToBus();
}

void TimedatedListener::close() {
  // A try under way ends in GLib's thread at once, even on a bus that never answers.
  if (attempt_ != nullptr) {
    g_cancellable_cancel(attempt_);
    g_object_unref(attempt_);
    attempt_ = nullptr;
  }
  if (connection_ != nullptr) {
    g_dbus_connection_signal_unsubscribe(connection_, subscription_);
    g_signal_handler_disconnect(connection_, closedHandler_);
    // Closed now, not when GLib's last reference to it goes.
    g_dbus_connection_close(connection_, nullptr, nullptr, nullptr);
    g_object_unref(connection_);
    connection_ = nullptr;
  }
  listening_ = false;
}

void TimedatedListener::connectToBus() {
  close();
  triedAt_ = monotonicSeconds();
  socketFile_ = socketFile();
  attempt_ = g_cancellable_new();
  // Authenticated and greeted with Hello in GLib's threads; the answer comes on this one.
  g_dbus_connection_new_for_address(
      address_.constData(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, attempt_, &Glib::connected, new Glib::Pending(this, attempt_));
}

void TimedatedListener::failed() {
  g_object_unref(attempt_);
  attempt_ = nullptr;
  // No file: the folder's watch tells when there is one.
  if (abstract_ || socketFile() != decltype(socketFile()){}) tryAgainSoon();
}

void TimedatedListener::connected(GDBusConnection* connection) {
  connection_ = connection;
  // GDBus would end the process when a connection closes, were it told to.
  g_dbus_connection_set_exit_on_close(connection_, FALSE);
  closedHandler_ = g_signal_connect(connection_, "closed", G_CALLBACK(&Glib::closed), this);
  // Its AddMatch is sent and not waited for; the call after it tells when it is taken.
  subscription_ = g_dbus_connection_signal_subscribe(
      connection_, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged", kPath,
      kInterface, G_DBUS_SIGNAL_FLAGS_NONE, &Glib::signal, this, nullptr);
  // No time limit: a bus that stops here is left for the minute's retry.
  g_dbus_connection_call(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                         G_MAXINT, attempt_, &Glib::matched, new Glib::Pending(this, attempt_));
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
    if (attempt_ != nullptr && (file == socketFile_ || (listening_ && file == decltype(file){}))) {
      return;
    }
    quickTries_ = 0;  // its socket may be made before it listens
    connectToBus();
  });
}

std::pair<dev_t, ino_t> TimedatedListener::socketFile() const {
  struct stat info {};
  if (abstract_ || socketName_.empty() || ::stat(socketName_.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

}  // namespace tessaron::qt
