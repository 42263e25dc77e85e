// The timedated listener on a bus that misbehaves: one that takes the connection and never
// answers (the clock's event loop runs on, and the listener ends at once, its try closed), one
// that has not yet answered after the match (not listened to yet), one that is
// restarted or replaced (heard again within 2 s), and one that sends what timedated would
// not (never trusted, and bytes that are no message end the connection).

#include "platform/qt/timedated.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// GIO names a field `signals`, which Qt's keyword would replace.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/qt/private_bus.h"
#include "tests/qt/wait_for.h"

namespace tessaron::qt::timedated_test {
namespace {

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
    if (socket >= 0) {
      // The try ended with the listener: the connection it left queued is closed, not held
      // by a thread of GLib's waiting for an answer.
      const int queued = ::accept4(socket, nullptr, nullptr, SOCK_NONBLOCK);
      ASSERT_GE(queued, 0);
      EXPECT_TRUE(test::waitFor(
          [queued] {
            std::array<char, 256> bytes{};
            ssize_t n = 0;
            while ((n = ::recv(queued, bytes.data(), bytes.size(), 0)) > 0) {
            }
            return n == 0 || (n < 0 && errno != EAGAIN);
          },
          1000))
          << "still connected";
      ::close(queued);
      ::close(socket);
    }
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

// A bus of the test's own making: it takes the listener's connection, lets it in and
// answers its calls as a bus would, then writes what the test gives it, as no bus would.
class HandMadeBus {
 public:
  explicit HandMadeBus(const std::string& path) : listening_(listeningSocket(path)) {}
  ~HandMadeBus() {
    if (client_ >= 0) ::close(client_);
    ::close(listening_);
  }
  HandMadeBus(const HandMadeBus&) = delete;
  HandMadeBus& operator=(const HandMadeBus&) = delete;
  // Serves the listener's connection until it listens.
  bool serve(const TimedatedListener& listener, int ms = 5000) {
    return test::waitFor(
        [&] {
          if (client_ < 0) client_ = ::accept4(listening_, nullptr, nullptr, SOCK_NONBLOCK);
          if (client_ >= 0) answer();
          return listener.listening();
        },
        ms);
  }
  std::vector<std::string> calls;  // the listener's, by name, as they came
  bool helloOnly = false;          // its other calls left unanswered until it is unset
  // PropertiesChanged from `path`, its body `body` (a GVariant's text).
  bool tell(const char* path, GVariant* body) {
    g_autoptr(GDBusMessage) signal =
        g_dbus_message_new_signal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged");
    g_dbus_message_set_sender(signal, ":1.7");
    g_dbus_message_set_body(signal, body);
    return write(bytesOf(signal));
  }
  // As the listener, in GLib's thread, reads them.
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
  // The authentication's lines, then the calls, each answered with a name.
  void answer() {
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    while ((n = ::recv(client_, buffer.data(), buffer.size(), 0)) > 0) {
      in_.append(buffer.data(), static_cast<std::size_t>(n));
    }
    for (std::size_t end = 0; !begun_ && (end = in_.find("\r\n")) != std::string::npos;) {
      std::string line = in_.substr(0, end);
      in_.erase(0, end + 2);
      line.erase(0, line.find_first_not_of('\0'));  // the credentials' byte
      if (line == "AUTH") {                         // which ways it takes
        write("REJECTED EXTERNAL\r\n");
      } else if (line.starts_with("AUTH") || line.starts_with("DATA")) {
        write("OK 0123456789abcdef0123456789abcdef\r\n");
      } else if (line == "NEGOTIATE_UNIX_FD") {
        write("AGREE_UNIX_FD\r\n");
      } else if (line == "BEGIN") {
        begun_ = true;
      } else {
        write("ERROR\r\n");
      }
    }
    constexpr std::size_t kFixedHead = 16;
    while (begun_ && in_.size() >= kFixedHead) {
      const auto* bytes = reinterpret_cast<const guchar*>(in_.data());
      const gssize size =
          g_dbus_message_bytes_needed(const_cast<guchar*>(bytes), kFixedHead, nullptr);
      if (size <= 0 || in_.size() < static_cast<std::size_t>(size)) return;
      Message call(
          g_dbus_message_new_from_blob(const_cast<guchar*>(bytes), static_cast<gsize>(size),
                                       G_DBUS_CAPABILITY_FLAGS_NONE, nullptr),
          g_object_unref);
      in_.erase(0, static_cast<std::size_t>(size));
      if (call == nullptr ||
          g_dbus_message_get_message_type(call.get()) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
        continue;
      }
      calls.emplace_back(g_dbus_message_get_member(call.get()));
      if ((g_dbus_message_get_flags(call.get()) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED) == 0) {
        unanswered_.push_back(std::move(call));
      }
    }
    for (auto call = unanswered_.begin(); call != unanswered_.end();) {
      if (helloOnly && g_strcmp0(g_dbus_message_get_member(call->get()), "Hello") != 0) {
        ++call;
        continue;
      }
      g_autoptr(GDBusMessage) reply = g_dbus_message_new_method_reply(call->get());
      g_dbus_message_set_sender(reply, "org.freedesktop.DBus");
      g_dbus_message_set_body(reply, g_variant_new("(s)", ":1.1"));
      write(bytesOf(reply));
      call = unanswered_.erase(call);
    }
  }
  std::string bytesOf(GDBusMessage* message) {
    g_dbus_message_set_serial(message, ++serial_);
    gsize size = 0;
    g_autofree guchar* bytes =
        g_dbus_message_to_blob(message, &size, G_DBUS_CAPABILITY_FLAGS_NONE, nullptr);
    return {reinterpret_cast<const char*>(bytes), size};
  }

  int listening_ = -1;
  int client_ = -1;
  std::string in_;  // bytes from the listener not yet read as a line or a message
  bool begun_ = false;
  using Message = std::unique_ptr<GDBusMessage, decltype(&g_object_unref)>;
  std::vector<Message> unanswered_;
  guint32 serial_ = 0;
};

TEST_F(TimedatedTest, WhatTimedatedWouldNotSendIsNotTrustedAndNoMessageEndsTheConnection) {
  // A value read as the wrong type is a GLib critical: it ends the run. (GDBus's own warning of
  // bytes that are no message is expected.)
  const GLogLevelFlags fatal =
      g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
  HandMadeBus bus(path("hand_made_bus"));
  int heard = 0;
  auto listener = std::make_unique<TimedatedListener>(addressOf("hand_made_bus"), [&] { ++heard; });
  ASSERT_TRUE(bus.serve(*listener)) << "not listening in 5 s";
  constexpr const char* kTimedate1 = "/org/freedesktop/timedate1";
  const std::string huge(1 << 20, 'x');
  struct Case {
    const char* name;
    const char* path;
    GVariant* body;
  };
  for (const Case& c : {
           Case{"1 MiB of another property", kTimedate1,
                g_variant_new_parsed("('org.freedesktop.timedate1', {'LocalRTC': <%s>}, @as [])",
                                     huge.c_str())},
           Case{"another service", kTimedate1,
                g_variant_new_parsed(
                    "('org.freedesktop.timedate2', {'Timezone': <'Asia/Tokyo'>}, @as [])")},
           Case{"another property", kTimedate1,
                g_variant_new_parsed(
                    "('org.freedesktop.timedate1', {'Timezonx': <'Asia/Tokyo'>}, ['Timezonx'])")},
           Case{"another object", "/org/freedesktop/hostname1",
                g_variant_new_parsed(
                    "('org.freedesktop.timedate1', {'Timezone': <'Asia/Tokyo'>}, @as [])")},
           Case{"the interface alone", kTimedate1,
                g_variant_new_parsed("('org.freedesktop.timedate1',)")},
           Case{"the names where the values belong", kTimedate1,
                g_variant_new_parsed("('org.freedesktop.timedate1', ['Timezone'])")},
       }) {
    EXPECT_TRUE(bus.tell(c.path, c.body)) << c.name;
  }
  EXPECT_FALSE(test::waitFor([&] { return heard > 0; }, 300)) << "a signal not timedated's zone";
  const auto zone = [] {
    return g_variant_new_parsed(
        "('org.freedesktop.timedate1', {'Timezone': <'Asia/Tokyo'>}, @as [])");
  };
  ASSERT_TRUE(bus.tell(kTimedate1, zone()));
  EXPECT_TRUE(test::waitFor([&] { return heard == 1; }, 1000)) << "what follows them is heard";
  // Bytes that are no message: the connection is given up, nothing after them heard.
  ASSERT_TRUE(bus.write(std::string(16, '\xff')));
  bus.tell(kTimedate1, zone());
  EXPECT_TRUE(test::waitFor([&] { return !listener->listening(); }, 1000));
  EXPECT_FALSE(test::waitFor([&] { return heard > 1; }, 300));
  listener.reset();
  g_log_set_always_fatal(fatal);
}

// The listener says it listens once the bus has answered a call sent after its match, which
// the bus handles in order: a signal sent from then on is surely heard.
TEST_F(TimedatedTest, ItListensOnceTheBusAnswersACallAfterItsMatch) {
  HandMadeBus bus(path("hand_made_bus"));
  bus.helloOnly = true;
  TimedatedListener listener(addressOf("hand_made_bus"), [] {});
  EXPECT_FALSE(bus.serve(listener, 500));
  const auto match = std::find(bus.calls.begin(), bus.calls.end(), "AddMatch");
  ASSERT_NE(match, bus.calls.end()) << "no match asked for";
  EXPECT_NE(match + 1, bus.calls.end()) << "no call after the match";
  bus.helloOnly = false;
  EXPECT_TRUE(bus.serve(listener));
}

}  // namespace
}  // namespace tessaron::qt::timedated_test
