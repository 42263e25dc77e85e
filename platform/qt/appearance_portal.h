#pragma once
// The desktop's appearance setting, from the settings portal on the session bus, without
// ever waiting for it: the bus, the first reading and every change arrive as callbacks on
// the GUI thread's event loop (libdbus's asynchronous calls, through BusConnection).
//
// Example: GNOME with "Dark" chosen answers org.freedesktop.portal.Settings.Read(
// "org.freedesktop.appearance", "color-scheme") with <<uint32 1>>: `onScheme` runs with
// ColourScheme::Dark; choosing "Default" later sends SettingChanged("org.freedesktop.
// appearance", "color-scheme", <uint32 0>) and `onScheme` runs with NoPreference. GNOME's
// high contrast (org.gnome.desktop.a11y.interface high-contrast, <<true>>) or the portal's
// own (org.freedesktop.appearance contrast, <<uint32 1>>) has `onHighContrast` run with
// true. No portal, or one that never answers: neither runs and nothing waits.

#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

// libdbus's types, named here so that its headers stay out of the Qt side's.
struct DBusMessage;
struct DBusMessageIter;

namespace tessaron::qt {

class BusConnection;

class AppearancePortal {
 public:
  enum class State { Connecting, Reading, Read, Unanswered };

  // `address`: a D-Bus address (a test's own bus); empty, the user's session bus, if the
  // session names one (DBUS_SESSION_BUS_ADDRESS, or the user's bus under XDG_RUNTIME_DIR).
  AppearancePortal(const std::string& address, std::function<void(ColourScheme)> onScheme,
                   std::function<void(bool)> onHighContrast);
  ~AppearancePortal();
  AppearancePortal(const AppearancePortal&) = delete;
  AppearancePortal& operator=(const AppearancePortal&) = delete;

  // Where the first reading stands: Unanswered once there is no bus, no portal, no such
  // setting, or no answer within the call's time.
  State state() const { return state_; }

 private:
  std::function<void(ColourScheme)> onScheme_;
  std::function<void(bool)> onHighContrast_;
  bool gnomeHighContrast_ = false;   // org.gnome.desktop.a11y.interface high-contrast
  bool portalHighContrast_ = false;  // org.freedesktop.appearance contrast == 1
  std::unique_ptr<BusConnection> bus_;
  State state_ = State::Connecting;

  void connected();
  void tell(unsigned value);
  // One setting's new value, read or changed: `value` at a variant (or more, nested).
  void setting(const char* space, const char* key, DBusMessageIter* value);
  void read(const char* space, const char* key);
  void settingChanged(DBusMessage* signal);
};

}  // namespace tessaron::qt
