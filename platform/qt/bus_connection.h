#pragma once
// One private libdbus connection to a D-Bus bus, driven by the GUI thread's own event loop:
// its socket's readiness through socket notifiers, libdbus's timeouts through timers, its
// messages handled from a queued call. Nothing here waits for the bus.
//
// Example:
//   BusConnection bus;
//   bus.onSignal([](DBusMessage* m) { … });      // every message the filter sees
//   bus.onLost([] { … });                        // closed, refused, or Hello failed
//   bus.onReady([&] { bus.addMatch("type='signal',interface='a.b'", {}); });
//   bus.open("unix:path=/run/user/1000/bus");     // connects the socket and returns
// The handshake runs through the watches; Hello is sent as any call and, once answered,
// `onReady` runs. A call's answer (or libdbus's error, when the time runs out or the bus
// goes) reaches its callback; a callback told nullptr had no answer at all.

#include <QObject>
#include <functional>
#include <string>
#include <vector>

// libdbus's types, named here so that its headers stay out of the Qt side's.
struct DBusConnection;
struct DBusMessage;
struct DBusPendingCall;

namespace tessaron::qt {

class BusConnection : public QObject {
 public:
  // An answer: a method return or an error message, or nullptr where none came.
  using Reply = std::function<void(DBusMessage* reply)>;

  explicit BusConnection(QObject* parent = nullptr);
  ~BusConnection() override;
  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;

  void onReady(std::function<void()> ready) { onReady_ = std::move(ready); }
  void onSignal(std::function<void(DBusMessage*)> signal) { onSignal_ = std::move(signal); }
  void onLost(std::function<void()> lost) { onLost_ = std::move(lost); }

  // A new connection to `address` (any before it closed first), Hello sent. False when
  // libdbus refused at once (no such socket): nothing is under way then.
  bool open(const std::string& address);
  // Closes the socket and forgets every call on its way, their callbacks never run.
  void close();
  bool isOpen() const { return connection_ != nullptr; }
  // Whether the bus has answered Hello.
  bool ready() const { return ready_; }

  // Sends `message` (not taken) with `onReply` for its answer; `timeoutMs` < 0: no limit.
  bool call(DBusMessage* message, int timeoutMs, Reply onReply);
  // org.freedesktop.DBus's AddMatch, with no time limit.
  bool addMatch(const char* rule, Reply onReply);
  // Gives up the connection after the current dispatch: `onLost` then runs.
  void lose() { lost_ = true; }

 private:
  struct Callbacks;  // libdbus's
  struct Pending {
    BusConnection* owner;
    DBusPendingCall* call;
    Reply onReply;
  };
  void queueDispatch();
  void dispatch();

  DBusConnection* connection_ = nullptr;
  std::vector<Pending*> pending_;  // sent, unanswered
  bool ready_ = false;
  bool lost_ = false;  // the bus closed or refused: given up after dispatch
  bool dispatchQueued_ = false;
  std::function<void()> onReady_;
  std::function<void(DBusMessage*)> onSignal_;
  std::function<void()> onLost_;
};

}  // namespace tessaron::qt
