// The timedated listener on a bus that misbehaves: one that takes the connection and never
// answers (the clock's event loop runs on, and the listener ends at once, its try closed), one
// that has not yet answered after the match (not listened to yet), one that is
// restarted or replaced (heard again within 2 s), and one that sends what timedated would
// not (never trusted, and bytes that are no message end the connection).

#include "platform/qt/timedated.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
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
      // open waiting for an answer.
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

// What a message's body holds, appended in order.
using Body = std::function<void(DBusMessageIter*)>;

void appendString(DBusMessageIter* to, const std::string& text) {
  const char* bytes = text.c_str();
  dbus_message_iter_append_basic(to, DBUS_TYPE_STRING, &bytes);
}

// An array of `element` (its signature), each item appended by `item`.
template <typename Item>
void appendArray(DBusMessageIter* to, const char* element, const std::vector<Item>& items,
                 void (*item)(DBusMessageIter*, const Item&)) {
  DBusMessageIter array;
  dbus_message_iter_open_container(to, DBUS_TYPE_ARRAY, element, &array);
  for (const Item& each : items) item(&array, each);
  dbus_message_iter_close_container(to, &array);
}

using Property = std::pair<std::string, std::string>;  // a name and its string value

void appendProperty(DBusMessageIter* to, const Property& property) {
  DBusMessageIter entry;
  DBusMessageIter value;
  dbus_message_iter_open_container(to, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  appendString(&entry, property.first);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value);
  appendString(&value, property.second);
  dbus_message_iter_close_container(&entry, &value);
  dbus_message_iter_close_container(to, &entry);
}

void appendNames(DBusMessageIter* to, const std::vector<std::string>& names) {
  appendArray<std::string>(to, "s", names, appendString);
}

// PropertiesChanged's own body: (interface, changed, invalidated).
Body propertiesChanged(std::string interface, std::vector<Property> changed,
                       std::vector<std::string> invalidated) {
  return [=](DBusMessageIter* to) {
    appendString(to, interface);
    appendArray<Property>(to, "{sv}", changed, appendProperty);
    appendNames(to, invalidated);
  };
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
  // PropertiesChanged from `path`, its body written by `body`.
  bool tell(const char* path, const Body& body) {
    const Message signal(
        dbus_message_new_signal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged"),
        dbus_message_unref);
    dbus_message_set_sender(signal.get(), ":1.7");
    DBusMessageIter to;
    dbus_message_iter_init_append(signal.get(), &to);
    body(&to);
    return write(bytesOf(signal.get()));
  }
  // As the listener reads them.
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
  using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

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
    constexpr int kFixedHead = 16;
    while (begun_ && in_.size() >= kFixedHead) {
      const int size = dbus_message_demarshal_bytes_needed(in_.data(), kFixedHead);
      if (size <= 0 || in_.size() < static_cast<std::size_t>(size)) return;
      Message call(dbus_message_demarshal(in_.data(), size, nullptr), dbus_message_unref);
      in_.erase(0, static_cast<std::size_t>(size));
      if (call == nullptr || dbus_message_get_type(call.get()) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
        continue;
      }
      calls.emplace_back(dbus_message_get_member(call.get()));
      if (!dbus_message_get_no_reply(call.get())) unanswered_.push_back(std::move(call));
    }
    for (auto call = unanswered_.begin(); call != unanswered_.end();) {
      if (helloOnly && !dbus_message_has_member(call->get(), "Hello")) {
        ++call;
        continue;
      }
      const Message reply(dbus_message_new_method_return(call->get()), dbus_message_unref);
      dbus_message_set_sender(reply.get(), "org.freedesktop.DBus");
      const char* name = ":1.1";
      dbus_message_append_args(reply.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
      write(bytesOf(reply.get()));
      call = unanswered_.erase(call);
    }
  }
  std::string bytesOf(DBusMessage* message) {
    dbus_message_set_serial(message, ++serial_);
    char* bytes = nullptr;
    int size = 0;
    if (!dbus_message_marshal(message, &bytes, &size)) return {};
    std::string copy(bytes, static_cast<std::size_t>(size));
    dbus_free(bytes);
    return copy;
  }

  int listening_ = -1;
  int client_ = -1;
  std::string in_;  // bytes from the listener not yet read as a line or a message
  bool begun_ = false;
  std::vector<Message> unanswered_;
  dbus_uint32_t serial_ = 0;
};

TEST_F(TimedatedTest, WhatTimedatedWouldNotSendIsNotTrustedAndNoMessageEndsTheConnection) {
  // A value read as the wrong type would be a failed check of libdbus's, which ends the run.
  HandMadeBus bus(path("hand_made_bus"));
  int heard = 0;
  auto listener = std::make_unique<TimedatedListener>(addressOf("hand_made_bus"), [&] { ++heard; });
  ASSERT_TRUE(bus.serve(*listener)) << "not listening in 5 s";
  constexpr const char* kTimedate1 = "/org/freedesktop/timedate1";
  constexpr const char* kInterface = "org.freedesktop.timedate1";
  const std::string huge(1 << 20, 'x');
  struct Case {
    const char* name;
    const char* path;
    Body body;
  };
  for (const Case& c : {
           Case{"1 MiB of another property", kTimedate1,
                propertiesChanged(kInterface, {{"LocalRTC", huge}}, {})},
           Case{"another service", kTimedate1,
                propertiesChanged("org.freedesktop.timedate2", {{"Timezone", "Asia/Tokyo"}}, {})},
           Case{"another property", kTimedate1,
                propertiesChanged(kInterface, {{"Timezonx", "Asia/Tokyo"}}, {"Timezonx"})},
           Case{"another object", "/org/freedesktop/hostname1",
                propertiesChanged(kInterface, {{"Timezone", "Asia/Tokyo"}}, {})},
           Case{"the interface alone", kTimedate1,
                [=](DBusMessageIter* to) { appendString(to, kInterface); }},
           Case{"the names where the values belong", kTimedate1,
                [=](DBusMessageIter* to) {
                  appendString(to, kInterface);
                  appendNames(to, {"Timezone"});
                }},
       }) {
    EXPECT_TRUE(bus.tell(c.path, c.body)) << c.name;
  }
  EXPECT_FALSE(test::waitFor([&] { return heard > 0; }, 300)) << "a signal not timedated's zone";
  const Body zone = propertiesChanged(kInterface, {{"Timezone", "Asia/Tokyo"}}, {});
  ASSERT_TRUE(bus.tell(kTimedate1, zone));
  EXPECT_TRUE(test::waitFor([&] { return heard == 1; }, 1000)) << "what follows them is heard";
  // Bytes that are no message: the connection is given up, nothing after them heard.
  ASSERT_TRUE(bus.write(std::string(16, '\xff')));
  bus.tell(kTimedate1, zone);
  EXPECT_TRUE(test::waitFor([&] { return !listener->listening(); }, 1000));
  EXPECT_FALSE(test::waitFor([&] { return heard > 1; }, 300));
  listener.reset();
}

// The listener says it listens once the bus has answered its match: a signal sent from then
// on is surely heard. Greeted but its match unanswered, it does not.
TEST_F(TimedatedTest, ItListensOnceTheBusAnswersItsMatch) {
  HandMadeBus bus(path("hand_made_bus"));
  bus.helloOnly = true;
  TimedatedListener listener(addressOf("hand_made_bus"), [] {});
  EXPECT_FALSE(bus.serve(listener, 500));
  const auto match = std::find(bus.calls.begin(), bus.calls.end(), "AddMatch");
  ASSERT_NE(match, bus.calls.end()) << "no match asked for";
  EXPECT_EQ(bus.calls.front(), "Hello");
  bus.helloOnly = false;
  EXPECT_TRUE(bus.serve(listener));
}

}  // namespace
}  // namespace tessaron::qt::timedated_test
