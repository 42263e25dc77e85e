#pragma once
// The desktop's appearance setting, from the settings portal on the session bus, without
// ever waiting for it: the bus, the first reading and every change arrive as callbacks on
// the GUI thread's event loop (GIO's asynchronous D-Bus calls).
//
// Example: GNOME with "Dark" chosen answers org.freedesktop.portal.Settings.Read(
// "org.freedesktop.appearance", "color-scheme") with <<uint32 1>>: `onScheme` runs with
// ColourScheme::Dark; choosing "Default" later sends SettingChanged("org.freedesktop.
// appearance", "color-scheme", <uint32 0>) and `onScheme` runs with NoPreference. GNOME's
// high contrast (org.gnome.desktop.a11y.interface high-contrast, <<true>>) or the portal's
// own (org.freedesktop.appearance contrast, <<uint32 1>>) has `onHighContrast` run with
// true. No portal, or one that never answers: neither runs and nothing waits.

#include <functional>
#include <string>

#include "platform/platform.h"

// GLib's types, without its headers: they clash with Qt's keywords.
typedef struct _GCancellable GCancellable;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace tessaron::qt {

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
  GCancellable* cancel_;
  GDBusConnection* bus_ = nullptr;
  unsigned subscription_ = 0;
  State state_ = State::Connecting;

  void connected(GDBusConnection* bus);
  void tell(unsigned value);
  // One setting's new value, read or changed.
  void setting(const char* space, const char* key, GVariant* value);
  void read(const char* space, const char* key);
  friend struct AppearancePortalCallbacks;
};

}  // namespace tessaron::qt
