#include "platform/qt/appearance_portal.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/qt/bus_connection.h"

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

constexpr const char* kMatch =
    "type='signal',sender='org.freedesktop.portal.Desktop',interface='org.freedesktop.portal."
    "Settings',member='SettingChanged',path='/org/freedesktop/portal/desktop'";

bool same(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

// The string at `at`, or nullptr where it holds none.
const char* stringAt(DBusMessageIter* at) {
  if (dbus_message_iter_get_arg_type(at) != DBUS_TYPE_STRING) return nullptr;
  const char* text = nullptr;
  dbus_message_iter_get_basic(at, &text);
  return text;
}

// The unix: entries of a D-Bus address alone: a tcp: bus's host name would be looked up on
// this thread, and autolaunch: would start a bus and wait for it.
std::string unixEntries(std::string_view address) {
  std::string kept;
  while (!address.empty()) {
    const std::size_t end = std::min(address.find(';'), address.size());
    const std::string_view entry = address.substr(0, end);
    address.remove_prefix(std::min(end + 1, address.size()));
    if (entry.substr(0, 5) != "unix:") continue;
    if (!kept.empty()) kept += ';';
    kept += entry;
  }
  return kept;
}

// The session bus's address as the session gives it, or nothing: never a bus started.
std::string sessionBusAddress() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
    return unixEntries(address);
  }
  // systemd's user bus, where the session says nothing.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return "";
  const std::string socket = std::string(runtime) + "/bus";
  struct stat info {};
  if (::stat(socket.c_str(), &info) != 0) return "";
  char* escaped = dbus_address_escape_value(socket.c_str());
  if (escaped == nullptr) return "";
  std::string address = std::string("unix:path=") + escaped;
  dbus_free(escaped);
  return address;
}
}  // namespace

AppearancePortal::AppearancePortal(const std::string& address,
                                   std::function<void(ColourScheme)> onScheme,
                                   std::function<void(bool)> onHighContrast)
    : onScheme_(std::move(onScheme)),
      onHighContrast_(std::move(onHighContrast)),
      bus_(std::make_unique<BusConnection>()) {
  const std::string bus = address.empty() ? sessionBusAddress() : unixEntries(address);
  bus_->onReady([this] { connected(); });
  bus_->onSignal([this](DBusMessage* signal) { settingChanged(signal); });
  bus_->onLost([this] {
    if (state_ != State::Read) state_ = State::Unanswered;
  });
  if (bus.empty() || !bus_->open(bus)) state_ = State::Unanswered;
}

AppearancePortal::~AppearancePortal() = default;

void AppearancePortal::connected() {
  // Listening first: the bus takes the match before it passes on the Reads, so a change
  // made while the first readings travel is not missed.
  bus_->addMatch(kMatch, {});
  state_ = State::Reading;
  read(kAppearance, "color-scheme");
  read(kAppearance, "contrast");
  read(kGnomeA11y, "high-contrast");
}

void AppearancePortal::read(const char* space, const char* key) {
  const bool scheme = same(key, "color-scheme");
  DBusMessage* message = dbus_message_new_method_call(kPortal, kPath, kSettings, "Read");
  if (message == nullptr) return;
  // `space` and `key` are the constants above, alive as long as the call.
  const bool sent =
      dbus_message_append_args(message, DBUS_TYPE_STRING, &space, DBUS_TYPE_STRING, &key,
                               DBUS_TYPE_INVALID) &&
      bus_->call(message, kReadTimeoutMs, [this, space, key, scheme](DBusMessage* reply) {
        // No portal, a setting this desktop does not have, or no answer in time.
        DBusMessageIter value;
        if (reply == nullptr || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
            !dbus_message_has_signature(reply, "v") || !dbus_message_iter_init(reply, &value)) {
          if (scheme) state_ = State::Unanswered;
          return;
        }
        if (scheme) state_ = State::Read;
        setting(space, key, &value);
      });
  dbus_message_unref(message);
  if (!sent && scheme) state_ = State::Unanswered;
}

void AppearancePortal::settingChanged(DBusMessage* signal) {
  DBusMessageIter at;
  if (!dbus_message_is_signal(signal, kSettings, "SettingChanged") ||
      !dbus_message_has_path(signal, kPath) || !dbus_message_has_signature(signal, "ssv") ||
      !dbus_message_iter_init(signal, &at)) {
    return;
  }
  const char* space = stringAt(&at);
  if (space == nullptr || !dbus_message_iter_next(&at)) return;
  const char* key = stringAt(&at);
  if (key == nullptr || !dbus_message_iter_next(&at)) return;
  setting(space, key, &at);
}

void AppearancePortal::setting(const char* space, const char* key, DBusMessageIter* value) {
  // Read's value comes wrapped once more than the setting (<<uint32 1>>); a portal's own
  // variant of it may not be. The value inside each variant.
  DBusMessageIter v = *value;
  while (dbus_message_iter_get_arg_type(&v) == DBUS_TYPE_VARIANT) {
    DBusMessageIter inner;
    dbus_message_iter_recurse(&v, &inner);
    v = inner;
  }
  const int type = dbus_message_iter_get_arg_type(&v);
  const bool appearance = same(space, kAppearance);
  if (type == DBUS_TYPE_UINT32 && appearance &&
      (same(key, "color-scheme") || same(key, "contrast"))) {
    dbus_uint32_t number = 0;
    dbus_message_iter_get_basic(&v, &number);
    if (same(key, "color-scheme")) {
      tell(number);
      return;
    }
    portalHighContrast_ = number == 1;
  } else if (type == DBUS_TYPE_BOOLEAN && same(space, kGnomeA11y) && same(key, "high-contrast")) {
    dbus_bool_t on = FALSE;
    dbus_message_iter_get_basic(&v, &on);
    gnomeHighContrast_ = on != 0;
  } else {
    return;
  }
  if (onHighContrast_) onHighContrast_(gnomeHighContrast_ || portalHighContrast_);
}

void AppearancePortal::tell(unsigned value) {
  // A value a later portal may add reads as no preference.
  const ColourScheme scheme = value == 1   ? ColourScheme::Dark
                              : value == 2 ? ColourScheme::Light
                                           : ColourScheme::NoPreference;
  if (onScheme_) onScheme_(scheme);
}

}  // namespace tessaron::qt
