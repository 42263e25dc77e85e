// No Qt header before GIO's: Qt's "signals" keyword would rename a member of its structures.
#include "platform/qt/appearance_portal.h"

#include <gio/gio.h>

namespace tessaron::qt {

namespace {
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kGnomeA11y = "org.gnome.desktop.a11y.interface";
// A portal that is slow to start still answers within this; one that never answers costs
// nothing meanwhile, every call being asynchronous.
constexpr int kReadTimeoutMs = 10000;

// Read's value comes wrapped once more than the setting (<<uint32 1>>); a portal's own
// variant of it may not be. The value inside, referenced.
GVariant* unwrapped(GVariant* value) {
  GVariant* v = g_variant_ref(value);
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  return v;
}

// True when the call ended because the listener went: `self` is gone, touch nothing.
bool cancelled(GError* error) {
  return error != nullptr && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}
}  // namespace

struct AppearancePortalCallbacks {
  static void busReady(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
    if (cancelled(error)) {
      g_error_free(error);
      return;
    }
    auto* self = static_cast<AppearancePortal*>(data);
    if (bus == nullptr) {
      if (error != nullptr) g_error_free(error);
      self->state_ = AppearancePortal::State::Unanswered;
      return;
    }
    self->connected(bus);
  }
  // The answer to one Read; `data` holds the listener and the setting's names.
  struct Reading {
    AppearancePortal* self;
    const char* space;
    const char* key;
  };
  static void readDone(GObject* source, GAsyncResult* result, gpointer data) {
    auto* reading = static_cast<Reading*>(data);
    const Reading r = *reading;
    delete reading;
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source), result, &error);
    if (cancelled(error)) {
      g_error_free(error);
      return;
    }
    const bool scheme = g_strcmp0(r.key, "color-scheme") == 0;
    if (reply == nullptr) {
      // No portal, or a setting this desktop does not have.
      if (error != nullptr) g_error_free(error);
      if (scheme) r.self->state_ = AppearancePortal::State::Unanswered;
      return;
    }
    GVariant* value = g_variant_get_child_value(reply, 0);
    if (scheme) r.self->state_ = AppearancePortal::State::Read;
    r.self->setting(r.space, r.key, value);
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  static void settingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant* parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* space = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    static_cast<AppearancePortal*>(data)->setting(space, key, value);
    g_variant_unref(value);
  }
};

namespace {
// The session bus's address as the session gives it, or nothing. Not g_bus_get: without
// DBUS_SESSION_BUS_ADDRESS it looks for the bus on the calling thread, and where there is
// none it runs dbus-launch and waits for it.
std::string sessionBusAddress() {
  if (const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return address;
  }
  // systemd's user bus, where the session says nothing.
  if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    gchar* socket = g_build_filename(runtime, "bus", nullptr);
    const bool there = g_file_test(socket, G_FILE_TEST_EXISTS);
    std::string address = there ? std::string("unix:path=") + socket : "";
    g_free(socket);
    return address;
  }
  return "";
}
}  // namespace

AppearancePortal::AppearancePortal(const std::string& address,
                                   std::function<void(ColourScheme)> onScheme,
                                   std::function<void(bool)> onHighContrast)
    : onScheme_(std::move(onScheme)),
      onHighContrast_(std::move(onHighContrast)),
      cancel_(g_cancellable_new()) {
  const std::string bus = address.empty() ? sessionBusAddress() : address;
  if (bus.empty()) {
    state_ = State::Unanswered;
    return;
  }
  g_dbus_connection_new_for_address(
      bus.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, cancel_, &AppearancePortalCallbacks::busReady, this);
}

AppearancePortal::~AppearancePortal() {
  // Calls still on their way end as cancelled, without reaching this object.
  g_cancellable_cancel(cancel_);
  if (bus_ != nullptr) {
    if (subscription_ != 0) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_object_unref(bus_);
  }
  g_object_unref(cancel_);
}

void AppearancePortal::connected(GDBusConnection* bus) {
  bus_ = bus;
  // Listening first, so that a change made while the first readings travel is not missed.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_, kPortal, kSettings, "SettingChanged", kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &AppearancePortalCallbacks::settingChanged, this, nullptr);
  state_ = State::Reading;
  read(kAppearance, "color-scheme");
  read(kAppearance, "contrast");
  read(kGnomeA11y, "high-contrast");
}

void AppearancePortal::read(const char* space, const char* key) {
  g_dbus_connection_call(bus_, kPortal, kPath, kSettings, "Read", g_variant_new("(ss)", space, key),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kReadTimeoutMs, cancel_,
                         &AppearancePortalCallbacks::readDone,
                         new AppearancePortalCallbacks::Reading{this, space, key});
}

void AppearancePortal::setting(const char* space, const char* key, GVariant* value) {
  GVariant* v = unwrapped(value);
  const bool appearance = g_strcmp0(space, kAppearance) == 0;
  const bool isUint = g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32);
  if (appearance && g_strcmp0(key, "color-scheme") == 0 && isUint) {
    tell(g_variant_get_uint32(v));
  } else if (appearance && g_strcmp0(key, "contrast") == 0 && isUint) {
    portalHighContrast_ = g_variant_get_uint32(v) == 1;
    if (onHighContrast_) onHighContrast_(gnomeHighContrast_ || portalHighContrast_);
  } else if (g_strcmp0(space, kGnomeA11y) == 0 && g_strcmp0(key, "high-contrast") == 0 &&
             g_variant_is_of_type(v, G_VARIANT_TYPE_BOOLEAN)) {
    gnomeHighContrast_ = g_variant_get_boolean(v) != 0;
    if (onHighContrast_) onHighContrast_(gnomeHighContrast_ || portalHighContrast_);
  }
  g_variant_unref(v);
}

void AppearancePortal::tell(unsigned value) {
  // A value a later portal may add reads as no preference.
  const ColourScheme scheme = value == 1   ? ColourScheme::Dark
                              : value == 2 ? ColourScheme::Light
                                           : ColourScheme::NoPreference;
  if (onScheme_) onScheme_(scheme);
}

}  // namespace tessaron::qt
