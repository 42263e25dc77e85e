// The desktop's dark style through the settings portal, on a bus of the test's own with a
// portal of its own: read at start, followed on each change, and never waited for when
// there is no portal or it never answers.

#include "platform/qt/appearance_portal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "platform/qt/clock_view.h"
#include "tests/qt/scripted_window.h"

// Qt's "signals" keyword would rename a member of GIO's structures; no Qt header follows
// that needs it.
#undef signals
#include <gio/gio.h>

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
// `highContrast` is given; `scheme` empty: it takes every Read and never answers.
class FakePortal {
 public:
  FakePortal(const std::string& address, std::optional<unsigned> scheme,
             std::optional<bool> highContrast = std::nullopt)
      : scheme_(scheme), highContrast_(highContrast) {
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (bus_ == nullptr) return;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.portal.Settings'>"
        "<method name='Read'><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='v' direction='out'/></method>"
        "<signal name='SettingChanged'><arg type='s'/><arg type='s'/><arg type='v'/></signal>"
        "</interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable = {&FakePortal::methodCall, nullptr, nullptr, {}};
    object_ =
        g_dbus_connection_register_object(bus_, "/org/freedesktop/portal/desktop",
                                          node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* owned = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (owned != nullptr) {
      ready = true;
      g_variant_unref(owned);
    }
  }
  ~FakePortal() {
    for (GDBusMethodInvocation* call : held_) g_object_unref(call);
    if (bus_ == nullptr) return;
    g_dbus_connection_unregister_object(bus_, object_);
    g_dbus_connection_close_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }
  FakePortal(const FakePortal&) = delete;
  FakePortal& operator=(const FakePortal&) = delete;

  // The desktop's appearance set to `scheme`, as the portal tells it.
  void change(unsigned scheme) {
    tell("org.freedesktop.appearance", "color-scheme", g_variant_new_uint32(scheme));
  }
  void changeHighContrast(bool on) {
    tell("org.gnome.desktop.a11y.interface", "high-contrast", g_variant_new_boolean(on));
  }
  bool ready = false;
  int reads = 0;  // of color-scheme

 private:
  static void methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakePortal*>(data);
    const gchar* space = nullptr;
    const gchar* key = nullptr;
    g_variant_get(parameters, "(&s&s)", &space, &key);
    if (g_strcmp0(key, "color-scheme") == 0) ++self->reads;
    if (g_strcmp0(method, "Read") != 0 || !self->scheme_) {
      self->held_.push_back(G_DBUS_METHOD_INVOCATION(g_object_ref(invocation)));
      return;
    }
    GVariant* value = nullptr;
    if (g_strcmp0(space, "org.freedesktop.appearance") == 0 &&
        g_strcmp0(key, "color-scheme") == 0) {
      value = g_variant_new_uint32(*self->scheme_);
    } else if (g_strcmp0(space, "org.gnome.desktop.a11y.interface") == 0 &&
               g_strcmp0(key, "high-contrast") == 0 && self->highContrast_) {
      value = g_variant_new_boolean(*self->highContrast_);
    }
    if (value == nullptr) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.portal.Error.NotFound", "Requested setting not found");
      return;
    }
    // Read's answer comes wrapped once more than the setting, as the portal's does.
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(v)", g_variant_new_variant(value)));
  }
  void tell(const char* space, const char* key, GVariant* value) {
    g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/portal/desktop",
                                  "org.freedesktop.portal.Settings", "SettingChanged",
                                  g_variant_new("(ssv)", space, key, value), nullptr);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  }
  GDBusConnection* bus_ = nullptr;
  unsigned object_ = 0;
  std::optional<unsigned> scheme_;
  std::optional<bool> highContrast_;
  std::vector<GDBusMethodInvocation*> held_;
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
  EXPECT_EQ(portal.reads, 1) << "read once, then followed";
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
