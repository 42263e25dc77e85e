// The desktop's dark style through the settings portal, on a bus of the test's own with a
// portal of its own: read at start, followed on each change, and never waited for when
// there is no portal or it never answers.

#include "platform/qt/appearance_portal.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "platform/qt/clock_view.h"
#include "tests/qt/scripted_window.h"

namespace tessaron::qt::appearance_portal_test {
namespace {

// A session bus of the test's own, with no services to start: a portal is there only
// when the test plays one.
class PortalBus {
 public:
  PortalBus() {
    const QString config = dir_.filePath("bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QString("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                       "<policy context=\"default\"><allow send_destination=\"*\"/>"
                       "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>")
                   .arg(dir_.path())
                   .toUtf8());
    file.close();
    daemon_.start("dbus-daemon",
                  {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
    if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
      address = QString::fromUtf8(daemon_.readLine()).trimmed().toStdString();
    }
  }
  ~PortalBus() {
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }
  std::string address;

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
};

// org.freedesktop.portal.Settings with color-scheme, and GNOME's high-contrast where
// `highContrast` is given; `scheme` empty: it takes every Read and never answers. It is
// served on a thread of its own through libdbus's blocking calls, so that the clock's
// event loop alone drives the clock's side.
class FakePortal {
 public:
  FakePortal(const std::string& address, std::optional<unsigned> scheme,
             std::optional<bool> highContrast = std::nullopt)
      : scheme_(scheme), highContrast_(highContrast) {
    DBusError error;
    dbus_error_init(&error);
    bus_ = dbus_connection_open_private(address.c_str(), &error);
    if (bus_ != nullptr) {
      dbus_connection_set_exit_on_disconnect(bus_, FALSE);
      ready = dbus_bus_register(bus_, &error) &&
              dbus_bus_request_name(bus_, kPortal, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
                  DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER &&
              dbus_connection_add_filter(bus_, &FakePortal::filter, this, nullptr);
    }
    dbus_error_free(&error);
    if (!ready) return;
    serving_ = std::thread([this] {
      while (!stop_ && dbus_connection_read_write_dispatch(bus_, 20)) {
      }
    });
  }
  ~FakePortal() {
    stop_ = true;
    if (serving_.joinable()) serving_.join();
    for (DBusMessage* call : held_) dbus_message_unref(call);
    if (bus_ == nullptr) return;
    dbus_connection_close(bus_);
    dbus_connection_unref(bus_);
  }
  FakePortal(const FakePortal&) = delete;
  FakePortal& operator=(const FakePortal&) = delete;

  // The desktop's appearance set to `scheme`, as the portal tells it.
  void change(dbus_uint32_t scheme) {
    tell("org.freedesktop.appearance", "color-scheme", DBUS_TYPE_UINT32, &scheme);
  }
  void changeHighContrast(bool on) {
    const dbus_bool_t value = on ? TRUE : FALSE;
    tell("org.gnome.desktop.a11y.interface", "high-contrast", DBUS_TYPE_BOOLEAN, &value);
  }
  bool ready = false;
  std::atomic<int> reads = 0;  // of color-scheme

 private:
  static constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
  static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
  static constexpr const char* kSettings = "org.freedesktop.portal.Settings";

  // On the serving thread.
  static DBusHandlerResult filter(DBusConnection* bus, DBusMessage* call, void* data) {
    auto* self = static_cast<FakePortal*>(data);
    const char* space = nullptr;
    const char* key = nullptr;
    if (!dbus_message_is_method_call(call, kSettings, "Read") ||
        !dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &space, DBUS_TYPE_STRING, &key,
                               DBUS_TYPE_INVALID)) {
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    if (std::strcmp(key, "color-scheme") == 0) ++self->reads;
    if (!self->scheme_) {
      self->held_.push_back(dbus_message_ref(call));
      return DBUS_HANDLER_RESULT_HANDLED;
    }
    DBusMessage* reply = nullptr;
    const bool appearance = std::strcmp(space, "org.freedesktop.appearance") == 0;
    if (appearance && std::strcmp(key, "color-scheme") == 0) {
      const dbus_uint32_t value = *self->scheme_;
      reply = answer(call, DBUS_TYPE_UINT32, &value);
    } else if (std::strcmp(space, "org.gnome.desktop.a11y.interface") == 0 &&
               std::strcmp(key, "high-contrast") == 0 && self->highContrast_) {
      const dbus_bool_t value = *self->highContrast_ ? TRUE : FALSE;
      reply = answer(call, DBUS_TYPE_BOOLEAN, &value);
    } else {
      reply = dbus_message_new_error(call, "org.freedesktop.portal.Error.NotFound",
                                     "Requested setting not found");
    }
    dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
  }
  // Read's answer comes wrapped once more than the setting, as the portal's does.
  static DBusMessage* answer(DBusMessage* call, int type, const void* value) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    DBusMessageIter body;
    DBusMessageIter outer;
    dbus_message_iter_init_append(reply, &body);
    dbus_message_iter_open_container(&body, DBUS_TYPE_VARIANT, "v", &outer);
    appendVariant(&outer, type, value);
    dbus_message_iter_close_container(&body, &outer);
    return reply;
  }
  static void appendVariant(DBusMessageIter* to, int type, const void* value) {
    const char signature[] = {static_cast<char>(type), '\0'};
    DBusMessageIter variant;
    dbus_message_iter_open_container(to, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(to, &variant);
  }
  void tell(const char* space, const char* key, int type, const void* value) {
    DBusMessage* signal = dbus_message_new_signal(kPath, kSettings, "SettingChanged");
    DBusMessageIter body;
    dbus_message_iter_init_append(signal, &body);
    dbus_message_iter_append_basic(&body, DBUS_TYPE_STRING, &space);
    dbus_message_iter_append_basic(&body, DBUS_TYPE_STRING, &key);
    appendVariant(&body, type, value);
    dbus_connection_send(bus_, signal, nullptr);
    dbus_connection_flush(bus_);
    dbus_message_unref(signal);
  }
  DBusConnection* bus_ = nullptr;
  std::optional<unsigned> scheme_;
  std::optional<bool> highContrast_;
  std::vector<DBusMessage*> held_;  // on the serving thread until it ends
  std::atomic<bool> stop_ = false;
  std::thread serving_;
};

bool isDark(const QWidget& w) { return w.palette().color(QPalette::Window).lightness() < 128; }

// The application's palette as the test found it, put back whatever the test did.
struct KeepPalette {
  QPalette saved = QApplication::palette();
  ~KeepPalette() { QApplication::setPalette(saved); }
};

struct Followed {
  ScriptedWindow w;
  int told = 0;
  explicit Followed(const std::string& bus) {
    w.platform.setSessionBus(bus);
    w.platform.watchDesktopStyle(
        [this](ColourScheme scheme) {
          ++told;
          w.core.desktopSchemeChanged(scheme);
          w.window.sync();
        },
        [this](bool on) {
          ++told;
          w.core.desktopHighContrastChanged(on);
          w.window.sync();
        });
  }
};

TEST(AppearancePortal, DarkAskedGivesADarkWindowAtStartAndOnEachChange) {
  PortalBus bus;
  ASSERT_FALSE(bus.address.empty()) << "no dbus-daemon";
  FakePortal portal(bus.address, 1u);
  ASSERT_TRUE(portal.ready);
  KeepPalette keep;
  Followed clock(bus.address);
  ScriptedWindow& w = clock.w;
  w.run(Command::Rings);
  const Tessaron::Colours colours = w.core.colours();
  ASSERT_FALSE(isDark(w.window));
  EXPECT_TRUE(waitUntil([&] { return isDark(w.window); }));
  EXPECT_EQ(w.platform.appearancePortal()->state(), AppearancePortal::State::Read);
  // The dots keep the user's colours; black rings on the dark window take its text's.
  EXPECT_EQ(w.core.colours().OnColor, colours.OnColor);
  EXPECT_EQ(w.core.colours().OffColor, colours.OffColor);
  EXPECT_EQ(w.core.dotLook().ring, kWindowText);
  struct Step {
    unsigned scheme;
    bool dark;
  };
  for (const Step step : {Step{0, false}, Step{1, true}, Step{2, false}}) {
    SCOPED_TRACE(step.scheme);
    portal.change(step.scheme);
    EXPECT_TRUE(waitUntil([&] { return isDark(w.window) == step.dark; }));
  }
  EXPECT_EQ(w.core.dotLook().ring, rgb(0, 0, 0));
  EXPECT_EQ(portal.reads.load(), 1) << "read once, then followed";
}

// GNOME's high contrast: the rings held on while it is set, at start and on change, and the
// user's own choice back once it is cleared.
TEST(AppearancePortal, HighContrastHoldsTheRingsOn) {
  PortalBus bus;
  ASSERT_FALSE(bus.address.empty()) << "no dbus-daemon";
  FakePortal portal(bus.address, 0u, true);
  ASSERT_TRUE(portal.ready);
  KeepPalette keep;
  Followed clock(bus.address);
  ScriptedWindow& w = clock.w;
  QAction* rings = w.window.findChild<QAction*>("Rings");
  EXPECT_TRUE(waitUntil([&] { return w.core.dotLook().rings; }));
  EXPECT_TRUE(w.core.dotLook().solid);
  EXPECT_TRUE(rings->isChecked());
  EXPECT_FALSE(rings->isEnabled());
  portal.changeHighContrast(false);
  EXPECT_TRUE(waitUntil([&] { return !w.core.dotLook().rings; }));
  EXPECT_FALSE(rings->isChecked());
  EXPECT_TRUE(rings->isEnabled());
  portal.changeHighContrast(true);
  EXPECT_TRUE(waitUntil([&] { return w.core.dotLook().rings; }));
  EXPECT_FALSE(isDark(w.window)) << "no preference: the desktop's own colours";
}

// Neither a bus without a portal nor a portal that never answers changes the window, and
// the clock goes on meanwhile: the read never waits.
TEST(AppearancePortal, NoPortalOrOneThatNeverAnswersChangesNothing) {
  PortalBus bus;
  ASSERT_FALSE(bus.address.empty()) << "no dbus-daemon";
  KeepPalette keep;
  {
    SCOPED_TRACE("no portal on the bus");
    Followed clock(bus.address);
    EXPECT_TRUE(waitUntil([&] {
      return clock.w.platform.appearancePortal()->state() == AppearancePortal::State::Unanswered;
    }));
    EXPECT_EQ(clock.told, 0);
    EXPECT_FALSE(isDark(clock.w.window));
  }
  {
    SCOPED_TRACE("a session that names no bus: not looked for, nothing started");
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    Followed clock("");
    EXPECT_EQ(clock.w.platform.appearancePortal()->state(), AppearancePortal::State::Unanswered);
    if (!address.isNull()) qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    if (!runtime.isNull()) qputenv("XDG_RUNTIME_DIR", runtime);
  }
  {
    SCOPED_TRACE("no bus at all");
    Followed clock("unix:path=/nonexistent/tessaron-test-bus");
    EXPECT_TRUE(waitUntil([&] {
      return clock.w.platform.appearancePortal()->state() == AppearancePortal::State::Unanswered;
    }));
    EXPECT_EQ(clock.told, 0);
  }
  {
    SCOPED_TRACE("a portal that never answers");
    FakePortal silent(bus.address, std::nullopt);
    ASSERT_TRUE(silent.ready);
    Followed clock(bus.address);
    ScriptedWindow& w = clock.w;
    w.run(Command::Seconds);
    ASSERT_TRUE(waitUntil([&] { return silent.reads == 1; }));
    EXPECT_EQ(w.platform.appearancePortal()->state(), AppearancePortal::State::Reading);
    w.platform.at(12, 34, 31);
    w.fire();
    EXPECT_EQ(w.core.shown().second, 31) << "the clock ticks while the portal is silent";
    EXPECT_EQ(clock.told, 0);
    EXPECT_FALSE(isDark(w.window));
  }
}

}  // namespace
}  // namespace tessaron::qt::appearance_portal_test
