#pragma once
// timedated on the system bus: it tells of a new system zone (its Timezone property) when
// it sets one, also where no watch on the zone file sees the change.
//
// Example: `timedatectl set-timezone Asia/Tokyo` relinks /etc/localtime, then timedated
// sends org.freedesktop.DBus.Properties.PropertiesChanged("org.freedesktop.timedate1",
// {"Timezone": "Asia/Tokyo"}, []) from /org/freedesktop/timedate1: `onZoneChange` runs.
//
// The bus is spoken to through libdbus (which Qt's D-Bus module already loads) driven by
// the GUI thread's own event loop: its socket's readiness through socket notifiers, its
// handshake and every call sent and answered without a wait. A bus that takes the
// connection and never answers (a stopped dbus-daemon) leaves the listener deaf and the
// clock running; a bus that goes away, or is replaced by a new one at its socket's place,
// is looked for again when the connection closes, when that folder changes, and at each new
// minute.

#include <sys/types.h>

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class QFileSystemWatcher;
class QTimer;

namespace tessaron::qt {

class BusConnection;

class TimedatedListener : public QObject {
  Q_OBJECT

 public:
  // Listens on the bus at `address` (a D-Bus address, e.g. "unix:path=/run/dbus/system_bus_
  // socket"); a machine without that bus leaves it deaf, at no cost. Returns at once.
  TimedatedListener(const QString& address, std::function<void()> onZoneChange);
  ~TimedatedListener() override;
  TimedatedListener(const TimedatedListener&) = delete;
  TimedatedListener& operator=(const TimedatedListener&) = delete;
  // Whether the bus has taken the listener's match: a signal sent from now on is heard.
  bool listening() const { return listening_; }
  // Another try where nothing is heard and no try is under way (or one has hung for most
  // of a minute): the minute's fall-back for a bus whose coming back no watch saw.
  void retry();
  // The system bus's address: DBUS_SYSTEM_BUS_ADDRESS, else the standard socket.
  static QString systemBusAddress();

 private:
  struct Bus;  // timedated's signal read
  void connectToBus();
  void close();
  void failed();
  // The bus lost, or its socket not yet listened on: a few quick tries, for a bus that is
  // being restarted. Beyond them the folder's watch and the minute's retry look for it.
  void tryAgainSoon();
  void watchFolder();
  std::pair<dev_t, ino_t> socketFile() const;  // {0, 0}: none

  std::string address_;     // the bus's socket alone, as libdbus reads it; empty: none
  std::string socketName_;  // empty: no socket file the listener can watch for
  bool abstract_ = false;   // in the abstract namespace, no file
  // The try under way and, once the bus has answered it, the connection listened on.
  BusConnection* bus_;
  int hungTries_ = 0;                          // tries in a row given up unanswered
  std::int64_t triedAt_ = 0;                   // monotonic seconds when the try began
  std::pair<dev_t, ino_t> socketFile_;         // the socket file tried
  QFileSystemWatcher* folderWatch_ = nullptr;  // the socket file's folder
  QTimer* again_ = nullptr;                    // the quick tries after a loss
  int quickTries_ = 0;
  bool listening_ = false;
  std::function<void()> onZoneChange_;
};

}  // namespace tessaron::qt
