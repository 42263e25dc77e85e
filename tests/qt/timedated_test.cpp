// The timedated listener on a bus that misbehaves: one that takes the connection and never
// answers (the clock's event loop runs on, and the listener ends at once), one that is
// restarted or replaced (heard again within 2 s), and one that sends what timedated would
// not (read past, never trusted). Also the wire reader on every byte of a signal damaged.

#include "platform/qt/timedated.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/qt/bus_message.h"
#include "tests/qt/private_bus.h"
#include "tests/qt/wait_for.h"

namespace tessaron::qt::timedated_test {
namespace {

// gdbus emit … PropertiesChanged("org.freedesktop.timedate1", {"NTP": <true>, "Timezone":
// <"Asia/Tokyo">}, ["LocalRTC"]), as dbus-monitor caught it on its way to the listeners.
constexpr const char* kTimedatedSignalHex =
    "6c04010169000000010000009800000001016f001a0000002f6f72672f667265656465736b746f702f74696d"
    "656461746531000000000000020173001f0000006f72672e667265656465736b746f702e444275732e50726f"
    "7065727469657300080167000873617b73767d6173000000030173001100000050726f706572746965734368"
    "616e67656400000000000000070173000f0000003a6e6f742e6163746976652e79657400190000006f72672e"
    "667265656465736b746f702e74696d6564617465310000002f00000000000000030000004e54500001620000"
    "010000000800000054696d657a6f6e65000173000a000000417369612f546f6b796f00000d00000008000000"
    "4c6f63616c52544300";

std::string fromHex(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return bytes;
}

// Ends the test run with a message when the GUI thread has not come back within 10 s: a
// listener that waits on a silent bus would wait for good.
class HangWatchdog {
 public:
  explicit HangWatchdog(const char* what) : what_(what) {
    thread_ = std::thread([this] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!done_) {
        if (std::chrono::steady_clock::now() > deadline) {
          std::fprintf(stderr, "FAILED: %s did not return within 10 s\n", what_);
          std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~HangWatchdog() {
    done_ = true;
    thread_.join();
  }

 private:
  const char* what_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// A socket at `path` that is listened on and never read: connections queue, unanswered.
int listeningSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 16) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class TimedatedTest : public ::testing::Test {
 protected:
  QString addressOf(const char* name) const {
    return "unix:path=" + QString::fromStdString(path(name));
  }
  std::string path(const char* name) const { return scratch_.filePath(name).toStdString(); }
  QTemporaryDir scratch_;
};

// The longest the event loop went without running a 20 ms timer, over `ms`.
int longestStall(int ms) {
  QTimer timer;
  timer.setInterval(20);
  QElapsedTimer since;
  since.start();
  qint64 last = 0;
  qint64 longest = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    longest = std::max(longest, since.elapsed() - last);
    last = since.elapsed();
  });
  timer.start();
  test::waitFor([] { return false; }, ms);
  return static_cast<int>(std::max(longest, since.elapsed() - last));
}

TEST_F(TimedatedTest, ASilentBusHoldsNeitherTheEventLoopNorTheListenersEnd) {
  struct Case {
    const char* name;
    bool daemon;  // a stopped dbus-daemon; else a bare socket nobody reads
  };
  for (const Case& c :
       {Case{"a socket listened on and never read", false}, Case{"a stopped dbus-daemon", true}}) {
    SCOPED_TRACE(c.name);
    const char* name = c.daemon ? "stopped_bus" : "silent_socket";
    const QString address = addressOf(name);
    std::unique_ptr<test::PrivateBus> daemon;
    int socket = -1;
    if (c.daemon) {
      daemon = std::make_unique<test::PrivateBus>(address);
      ASSERT_FALSE(daemon->address.isEmpty()) << "no dbus-daemon";
      daemon->stop();
    } else {
      socket = listeningSocket(path(name));
      ASSERT_GE(socket, 0);
    }
    int heard = 0;
    {
      HangWatchdog watchdog("a listener made or ended on a silent bus");
      auto listener = std::make_unique<TimedatedListener>(address, [&] { ++heard; });
      EXPECT_LT(longestStall(1000), 500) << "the event loop stopped";
      EXPECT_FALSE(listener->listening());
      listener->retry();  // the minute's try, on a try still unanswered
      EXPECT_LT(longestStall(200), 150);
      listener.reset();
    }
    if (daemon) {
      // The bus wakes: a listener that was waiting for it hears it.
      TimedatedListener listener(address, [&] { ++heard; });
      daemon->resume();
      EXPECT_TRUE(test::waitFor([&] { return listener.listening(); }, 2000)) << "not in 2 s";
      ASSERT_TRUE(test::tellNewZone(address));
      EXPECT_TRUE(test::waitFor([&] { return heard == 1; }, 1000));
    }
    if (socket >= 0) ::close(socket);
  }
}

// After the bus is gone and a new one is in its place, a new zone is heard within 2 s of
// the new bus's start: the listener notices the loss and connects again by itself.
TEST_F(TimedatedTest, ARestartedOrReplacedBusIsHeardAgainWithinTwoSeconds) {
  struct Case {
    const char* name;
    int signal;  // how the first bus ends; 0: stopped and left, a new one beside it
  };
  for (const Case& c : {Case{"killed: its socket file left behind", SIGKILL},
                        Case{"ended: its socket file taken away", SIGTERM},
                        Case{"stopped, and a new bus started at its address", 0}}) {
    SCOPED_TRACE(c.name);
    const QString address = addressOf("bus");
    test::PrivateBus bus(address);
    ASSERT_FALSE(bus.address.isEmpty()) << "no dbus-daemon";
    int heard = 0;
    TimedatedListener listener(address, [&] { ++heard; });
    ASSERT_TRUE(test::waitFor([&] { return listener.listening(); }, 2000));
    std::unique_ptr<test::PrivateBus> second;
    if (c.signal != 0) {
      bus.restart(c.signal);
      ASSERT_FALSE(bus.address.isEmpty());
    } else {
      bus.stop();
      second = std::make_unique<test::PrivateBus>(address);
      ASSERT_FALSE(second->address.isEmpty());
    }
    // Told again and again, as timedated would tell of each change: heard once it listens.
    QElapsedTimer since;
    since.start();
    while (heard == 0 && since.elapsed() < 2000) {
      test::tellNewZone(address);
      test::waitFor([&] { return heard > 0; }, 100);
    }
    EXPECT_GT(heard, 0) << "nothing heard within 2 s of the new bus";
    std::printf("%s: heard again after %lld ms\n", c.name, static_cast<long long>(since.elapsed()));
  }
}

// A bus of the test's own making: it takes the listener's connection, says OK to its
// authentication, and writes what the test gives it.
class HandMadeBus {
 public:
  explicit HandMadeBus(const std::string& path) : listening_(listeningSocket(path)) {}
  ~HandMadeBus() {
    if (client_ >= 0) ::close(client_);
    ::close(listening_);
  }
  // Takes the listener's connection and answers its authentication.
  bool accept() {
    test::waitFor(
        [&] { return (client_ = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK)) >= 0; },
        2000);
    return client_ >= 0 && write("OK 0123456789abcdef0123456789abcdef\r\n");
  }
  // As the listener, on this same thread, reads them.
  bool write(const std::string& bytes) {
    std::size_t at = 0;
    return test::waitFor(
               [&] {
                 const ssize_t n =
                     ::send(client_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
                 if (n > 0) at += static_cast<std::size_t>(n);
                 return at == bytes.size() || (n < 0 && errno != EAGAIN);
               },
               5000) &&
           at == bytes.size();
  }

 private:
  int listening_ = -1;
  int client_ = -1;
};

// Changes `signal` (kTimedatedSignalHex's bytes) to tell of `property` of `interface`.
std::string timedatedSignal(std::string_view interface, std::string_view property) {
  std::string signal = fromHex(kTimedatedSignalHex);
  const auto replace = [&](std::string_view from, std::string_view to) {
    ASSERT_EQ(from.size(), to.size());
    const std::size_t at = signal.rfind(from);
    ASSERT_NE(at, std::string::npos);
    signal.replace(at, from.size(), to);
  };
  replace("org.freedesktop.timedate1", interface);
  replace("Timezone", property);
  return signal;
}

TEST_F(TimedatedTest, WhatTimedatedWouldNotSendIsReadPastAndNotTrusted) {
  HandMadeBus bus(path("hand_made_bus"));
  int heard = 0;
  TimedatedListener listener(addressOf("hand_made_bus"), [&] { ++heard; });
  ASSERT_TRUE(bus.accept());
  const std::string timezone = fromHex(kTimedatedSignalHex);
  // A signal of 1 MiB (its body a long interface name): not kept, and what follows it is read.
  std::string huge = timezone;
  huge.resize(huge.size() + (1 << 20), 'x');
  huge[6] = '\x10';  // the body's length: 0x69 bytes and 1 MiB
  ASSERT_TRUE(bus.write(huge));
  ASSERT_TRUE(bus.write(timedatedSignal("org.freedesktop.timedate2", "Timezone")));
  ASSERT_TRUE(bus.write(timedatedSignal("org.freedesktop.timedate1", "Timezonx")));
  EXPECT_FALSE(test::waitFor([&] { return heard > 0; }, 300)) << "another service or property";
  ASSERT_TRUE(bus.write(timezone));
  EXPECT_TRUE(test::waitFor([&] { return heard == 1; }, 1000));
  // Bytes that are no message: the connection is given up, nothing heard of it.
  ASSERT_TRUE(bus.write(std::string(16, '\xff') + timezone));
  EXPECT_FALSE(test::waitFor([&] { return heard > 1; }, 300));
}

TEST(BusMessage, TimedatedsSignalReadsAsItsInterfaceAndProperties) {
  const std::string signal = fromHex(kTimedatedSignalHex);
  ASSERT_EQ(bus::messageSize(signal), signal.size());
  const auto head = bus::readHead(signal);
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->type, bus::MessageType::kSignal);
  EXPECT_EQ(head->path, "/org/freedesktop/timedate1");
  EXPECT_EQ(head->interface, "org.freedesktop.DBus.Properties");
  EXPECT_EQ(head->member, "PropertiesChanged");
  const auto properties = bus::readPropertiesChanged(*head, signal);
  ASSERT_TRUE(properties.has_value());
  EXPECT_EQ(properties->interface, "org.freedesktop.timedate1");
  EXPECT_EQ(properties->names, (std::vector<std::string>{"NTP", "Timezone", "LocalRTC"}));
}

// Every byte of the signal set to each of a few hostile values, and the signal cut at
// every length: the reader refuses or reads within the bytes, and never finds a property
// whose name the damage did not leave whole.
TEST(BusMessage, ADamagedSignalIsRefusedOrReadWithinItsBytes) {
  const std::string signal = fromHex(kTimedatedSignalHex);
  const auto read = [](std::string_view bytes) -> std::optional<bus::PropertiesChanged> {
    const auto head = bus::readHead(bytes);
    return head ? bus::readPropertiesChanged(*head, bytes) : std::nullopt;
  };
  for (std::size_t length = 0; length < signal.size(); ++length) {
    // A copy of its own, so that a read past its end is a read past an allocation.
    const std::string cut = signal.substr(0, length);
    EXPECT_FALSE(read(cut).has_value()) << "cut at " << length;
  }
  int readable = 0;
  for (std::size_t at = 0; at < signal.size(); ++at) {
    for (const char value : {'\0', '\x01', '\x7f', '\x80', '\xff', 'a', '{', '('}) {
      std::string damaged = signal;
      damaged[at] = value;
      const auto properties = read(damaged);
      if (!properties) continue;
      ++readable;
      for (const std::string& name : properties->names) {
        EXPECT_LE(name.size(), signal.size()) << "byte " << at;
      }
    }
  }
  EXPECT_GT(readable, 0) << "some damage (a value's byte) leaves a readable signal";
}

TEST(BusMessage, TheBusCallsReadBackAsSent) {
  const std::string call = bus::busCall(7, "AddMatch", {"type='signal'"});
  ASSERT_EQ(bus::messageSize(call), call.size());
  const auto head = bus::readHead(call);
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->type, bus::MessageType::kCall);
  EXPECT_EQ(head->serial, 7U);
  EXPECT_EQ(head->path, "/org/freedesktop/DBus");
  EXPECT_EQ(head->interface, "org.freedesktop.DBus");
  EXPECT_EQ(head->member, "AddMatch");
  EXPECT_EQ(head->signature, "s");
  EXPECT_EQ(call.substr(head->bodyAt), std::string("\x0d\0\0\0type='signal'\0", 18));
  EXPECT_EQ(bus::authExternal(1000), std::string("\0AUTH EXTERNAL 31303030\r\n", 25));
}

}  // namespace
}  // namespace tessaron::qt::timedated_test
