#include "platform/qt/bus_connection.h"

#include <dbus/dbus.h>

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace tessaron::qt {

// libdbus's callbacks, all run on the GUI thread: from a socket notifier, a timer, or the
// connection's own dispatch.
struct BusConnection::Callbacks {
  // A watch's socket, seen by a notifier for each way libdbus waits on it.
  struct Watch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
  };

  static dbus_bool_t addWatch(DBusWatch* watch, void* data) {
    auto* bus = static_cast<BusConnection*>(data);
    auto* notifiers = new Watch;
    const int fd = dbus_watch_get_unix_fd(watch);
    const unsigned flags = dbus_watch_get_flags(watch);
    const auto notifier = [&](QSocketNotifier::Type type, unsigned condition) {
      auto* made = new QSocketNotifier(fd, type, bus);
      QObject::connect(made, &QSocketNotifier::activated, bus, [bus, watch, condition] {
        dbus_watch_handle(watch, condition);
        if (bus->connection_ != nullptr &&
            dbus_connection_get_dispatch_status(bus->connection_) == DBUS_DISPATCH_DATA_REMAINS) {
          bus->queueDispatch();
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
    auto* bus = static_cast<BusConnection*>(data);
    auto* timer = new QTimer(bus);
    QObject::connect(timer, &QTimer::timeout, bus, [bus, timeout] {
      dbus_timeout_handle(timeout);
      bus->queueDispatch();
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
    if (status == DBUS_DISPATCH_DATA_REMAINS) static_cast<BusConnection*>(data)->queueDispatch();
  }

  // A call's answer, or libdbus's own error when its time ran out or the connection went.
  static void answered(DBusPendingCall* call, void* data) {
    auto* pending = static_cast<Pending*>(data);
    BusConnection* bus = pending->owner;
    std::erase(bus->pending_, pending);
    DBusMessage* reply = dbus_pending_call_steal_reply(call);
    dbus_pending_call_unref(call);
    const Reply onReply = std::move(pending->onReply);
    delete pending;
    if (onReply) onReply(reply);
    if (reply != nullptr) dbus_message_unref(reply);
  }

  static DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* data) {
    auto* bus = static_cast<BusConnection*>(data);
    if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
      bus->lost_ = true;
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    if (bus->onSignal_ && dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_SIGNAL) {
      bus->onSignal_(message);
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }
};

BusConnection::BusConnection(QObject* parent) : QObject(parent) {}

BusConnection::~BusConnection() { close(); }

void BusConnection::close() {
  for (Pending* pending : std::exchange(pending_, {})) {
    dbus_pending_call_cancel(pending->call);
    dbus_pending_call_unref(pending->call);
    delete pending;
  }
  if (connection_ != nullptr) {
    // The notifiers and timers go first (libdbus removes each through the functions it
    // had), then the socket is closed: nothing here waits for the bus.
    dbus_connection_remove_filter(connection_, &Callbacks::filter, this);
    dbus_connection_set_dispatch_status_function(connection_, nullptr, nullptr, nullptr);
    dbus_connection_set_watch_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
    dbus_connection_set_timeout_functions(connection_, nullptr, nullptr, nullptr, nullptr, nullptr);
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
    connection_ = nullptr;
  }
  ready_ = false;
  lost_ = false;
}

bool BusConnection::open(const std::string& address) {
  close();
  // libdbus connects the socket and returns: the handshake (credentials, AUTH, BEGIN) runs
  // later through the watches, and Hello is sent as any call. connect() itself waits only
  // on a bus whose listen queue is full.
  DBusError error;
  dbus_error_init(&error);
  connection_ = dbus_connection_open_private(address.c_str(), &error);
  dbus_error_free(&error);
  if (connection_ == nullptr) return false;
  // libdbus would end the process when the connection closes, were it told to.
  dbus_connection_set_exit_on_disconnect(connection_, FALSE);
  DBusMessage* hello =
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
  // Hello's answer names the connection; with no time limit, a bus that stops here is left
  // to its owner's own retries.
  const bool set =
      dbus_connection_set_watch_functions(connection_, &Callbacks::addWatch,
                                          &Callbacks::removeWatch, &Callbacks::toggleWatch, this,
                                          nullptr) &&
      dbus_connection_set_timeout_functions(connection_, &Callbacks::addTimeout,
                                            &Callbacks::removeTimeout, &Callbacks::toggleTimeout,
                                            this, nullptr) &&
      dbus_connection_add_filter(connection_, &Callbacks::filter, this, nullptr) &&
      hello != nullptr && call(hello, DBUS_TIMEOUT_INFINITE, [this](DBusMessage* reply) {
        const char* name = nullptr;
        if (reply == nullptr || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
            !dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) ||
            !dbus_bus_set_unique_name(connection_, name)) {
          lost_ = true;
          return;
        }
        ready_ = true;
        if (onReady_) onReady_();
      });
  if (hello != nullptr) dbus_message_unref(hello);
  if (!set) {
    close();
    return false;
  }
  dbus_connection_set_dispatch_status_function(connection_, &Callbacks::dispatchStatus, this,
                                               nullptr);
  return true;
}

bool BusConnection::call(DBusMessage* message, int timeoutMs, Reply onReply) {
  if (connection_ == nullptr) return false;
  DBusPendingCall* call = nullptr;
  if (!dbus_connection_send_with_reply(connection_, message, &call,
                                       timeoutMs < 0 ? DBUS_TIMEOUT_INFINITE : timeoutMs) ||
      call == nullptr) {
    return false;
  }
  auto* pending = new Pending{this, call, std::move(onReply)};
  pending_.push_back(pending);
  if (!dbus_pending_call_set_notify(call, &Callbacks::answered, pending, nullptr)) {
    std::erase(pending_, pending);
    dbus_pending_call_cancel(call);
    dbus_pending_call_unref(call);
    delete pending;
    return false;
  }
  return true;
}

bool BusConnection::addMatch(const char* rule, Reply onReply) {
  DBusMessage* message = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                      DBUS_INTERFACE_DBUS, "AddMatch");
  if (message == nullptr) return false;
  const bool sent = dbus_message_append_args(message, DBUS_TYPE_STRING, &rule, DBUS_TYPE_INVALID) &&
                    call(message, DBUS_TIMEOUT_INFINITE, std::move(onReply));
  dbus_message_unref(message);
  return sent;
}

void BusConnection::queueDispatch() {
  if (dispatchQueued_) return;
  dispatchQueued_ = true;
  QMetaObject::invokeMethod(this, &BusConnection::dispatch, Qt::QueuedConnection);
}

void BusConnection::dispatch() {
  dispatchQueued_ = false;
  // The connection is closed here, not in a callback libdbus is running.
  while (connection_ != nullptr && !lost_ &&
         dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
  }
  if (!lost_) return;
  close();
  if (onLost_) onLost_();
}

}  // namespace tessaron::qt
