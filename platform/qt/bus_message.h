#pragma once
// D-Bus messages on the wire, as far as a listener for one signal needs them: the calls it
// makes of the bus itself, and the head and the PropertiesChanged body of what comes back.
//
// Example: busCall(2, "AddMatch", {"type='signal'"}) is the little-endian method call
// org.freedesktop.DBus.AddMatch("type='signal'"), serial 2, to the bus. The bytes
// "l\4\1\1" ... that timedated sends when it sets a zone read as MessageHead{type kSignal,
// path "/org/freedesktop/timedate1", interface "org.freedesktop.DBus.Properties", member
// "PropertiesChanged", signature "sa{sv}as"}, and their body as
// PropertiesChanged{"org.freedesktop.timedate1", {"Timezone"}}.
//
// message = head body
// head    = endian('l'|'B') type flags version(1) u32:bodyLength u32:serial a(yv):fields pad8

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::qt::bus {

enum class MessageType : std::uint8_t { kCall = 1, kReturn = 2, kError = 3, kSignal = 4 };

// The head's fixed part, which tells the whole message's size.
constexpr std::size_t kFixedHead = 16;

struct MessageHead {
  MessageType type = MessageType::kCall;
  bool bigEndian = false;
  std::uint32_t serial = 0;
  std::uint32_t replySerial = 0;  // 0: no reply
  std::string path;
  std::string interface;
  std::string member;
  std::string signature;   // the body's
  std::size_t bodyAt = 0;  // from the message's start
};

// The whole size (head, padding, body) of the message whose first kFixedHead bytes are
// `fixedHead`; nullopt when they are not a D-Bus message's.
std::optional<std::uint64_t> messageSize(std::string_view fixedHead);

// The head of `message`, which holds exactly one whole message; nullopt when malformed.
std::optional<MessageHead> readHead(std::string_view message);

// A PropertiesChanged signal's body: the interface, and the names of its changed and its
// invalidated properties alike.
struct PropertiesChanged {
  std::string interface;
  std::vector<std::string> names;
};
std::optional<PropertiesChanged> readPropertiesChanged(const MessageHead& head,
                                                       std::string_view message);

// A method call of the bus itself (org.freedesktop.DBus), with string arguments.
std::string busCall(std::uint32_t serial, std::string_view member,
                    const std::vector<std::string>& arguments = {});

// The first bytes a client sends: a NUL, then the EXTERNAL authentication as user `uid`.
std::string authExternal(uid_t uid);

}  // namespace tessaron::qt::bus
