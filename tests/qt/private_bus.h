#pragma once
// A dbus-daemon of the test's own, standing in for the system bus that timedated speaks on,
// and a timedated stand-in that tells of a new zone on it.
//
// Example: PrivateBus bus("unix:path=/tmp/t/bus"); bus.stop() leaves a bus that takes
// connections and never answers; bus.restart() kills it and starts a new one at the same
// address; tellNewZone(bus.address) sends timedated's PropertiesChanged for Timezone.

#include <signal.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QVariantMap>

namespace tessaron::qt::test {

class PrivateBus {
 public:
  // At `address`, or at one the daemon picks where it is empty.
  explicit PrivateBus(QString address = {}) : asked_(std::move(address)) { start(); }
  ~PrivateBus() {
    resume();
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  void stop() { ::kill(static_cast<pid_t>(daemon_.processId()), SIGSTOP); }
  void resume() { ::kill(static_cast<pid_t>(daemon_.processId()), SIGCONT); }
  // Ended with `how` (SIGKILL leaves its socket file, SIGTERM takes it away), then a new
  // daemon at the same address.
  void restart(int how) {
    ::kill(static_cast<pid_t>(daemon_.processId()), how);
    daemon_.waitForFinished(5000);
    start();
  }
  QString address;

 private:
  void start() {
    QStringList arguments = {"--session", "--nofork", "--nopidfile", "--print-address=1"};
    if (!asked_.isEmpty()) arguments << "--address=" + asked_;
    daemon_.start("dbus-daemon", arguments);
    address.clear();
    if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
      address = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
  }
  QString asked_;
  QProcess daemon_;
};

// timedated's signal on the bus at `address`: `changed` properties with their values, and
// `invalidated` ones, of `interface`. Whether it was sent.
inline bool tellTimedated(const QString& address, const QString& interface,
                          const QVariantMap& changed, const QStringList& invalidated) {
  const QString name = QStringLiteral("timedated-stand-in");
  bool sent = false;
  {
    QDBusConnection timedated = QDBusConnection::connectToBus(address, name);
    QDBusMessage signal = QDBusMessage::createSignal(
        "/org/freedesktop/timedate1", "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << interface << changed << invalidated;
    // A round trip after it: the bus has routed the signal once the answer is back.
    sent = timedated.isConnected() && timedated.send(signal) &&
           timedated
                   .call(QDBusMessage::createMethodCall("org.freedesktop.DBus",
                                                        "/org/freedesktop/DBus",
                                                        "org.freedesktop.DBus", "GetId"))
                   .type() == QDBusMessage::ReplyMessage;
  }
  QDBusConnection::disconnectFromBus(name);
  return sent;
}

inline bool tellNewZone(const QString& address) {
  return tellTimedated(address, "org.freedesktop.timedate1", {{"Timezone", "Asia/Tokyo"}}, {});
}

}  // namespace tessaron::qt::test
