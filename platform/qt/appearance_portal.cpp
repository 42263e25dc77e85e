// GIO first: Qt's "signals" keyword would rename a member of its structures.
#include "platform/qt/appearance_portal.h"

#include <gio/gio.h>

#include <optional>

namespace tessaron::qt {

namespace {
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
// A portal that is slow to start still answers within this; one that never answers costs
// nothing meanwhile, every call being asynchronous.
constexpr int kReadTimeoutMs = 10000;

// Read's value comes wrapped once more than the setting (<<uint32 1>>); a portal's own
// variant of it may not be. The number inside, or nothing.
std::optional<unsigned> schemeValue(GVariant* value) {
  GVariant* v = g_variant_ref(value);
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  std::optional<unsigned> scheme;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) scheme = g_variant_get_uint32(v);
  g_variant_unref(v);
  return scheme;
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
    finishConnect(data, bus, error);
  }
  static void sessionReady(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    finishConnect(data, bus, error);
  }
  static void finishConnect(gpointer data, GDBusConnection* bus, GError* error) {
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
  static void readDone(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply =
        g_dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source), result, &error);
    if (cancelled(error)) {
      g_error_free(error);
      return;
    }
    auto* self = static_cast<AppearancePortal*>(data);
    if (reply == nullptr) {
      if (error != nullptr) g_error_free(error);
      self->state_ = AppearancePortal::State::Unanswered;
      return;
    }
    GVariant* value = g_variant_get_child_value(reply, 0);
    const auto scheme = schemeValue(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    self->state_ = scheme ? AppearancePortal::State::Read : AppearancePortal::State::Unanswered;
    if (scheme) self->tell(*scheme);
  }
  static void settingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar*, GVariant* parameters, gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
    const gchar* space = nullptr;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
    if (g_strcmp0(space, kNamespace) == 0 && g_strcmp0(key, kKey) == 0) {
      if (const auto scheme = schemeValue(value))
        static_cast<AppearancePortal*>(data)->tell(*scheme);
    }
    g_variant_unref(value);
  }
};

AppearancePortal::AppearancePortal(const std::string& address,
                                   std::function<void(ColourScheme)> onScheme)
    : onScheme_(std::move(onScheme)), cancel_(g_cancellable_new()) {
  if (address.empty()) {
    g_bus_get(G_BUS_TYPE_SESSION, cancel_, &AppearancePortalCallbacks::sessionReady, this);
  } else {
    g_dbus_connection_new_for_address(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancel_, &AppearancePortalCallbacks::busReady, this);
  }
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
  // Listening first, so that a change made while the first reading travels is not missed.
  subscription_ = g_dbus_connection_signal_subscribe(
      bus_, kPortal, kSettings, "SettingChanged", kPath, kNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
      &AppearancePortalCallbacks::settingChanged, this, nullptr);
  state_ = State::Reading;
  g_dbus_connection_call(bus_, kPortal, kPath, kSettings, "Read",
                         g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, kReadTimeoutMs, cancel_,
                         &AppearancePortalCallbacks::readDone, this);
}

void AppearancePortal::tell(unsigned value) {
  // A value a later portal may add reads as no preference.
  const ColourScheme scheme = value == 1   ? ColourScheme::Dark
                              : value == 2 ? ColourScheme::Light
                                           : ColourScheme::NoPreference;
  if (onScheme_) onScheme_(scheme);
}

}  // namespace tessaron::qt
