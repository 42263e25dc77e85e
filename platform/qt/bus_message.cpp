/*
 * Reads and writes D-Bus wire-format messages. A Reader walks a byte view from an offset that is
 * also the message's start, so its alignment matches the wire rules, and it answers nullopt or
 * false instead of reading past the end. skip and skipType step over values and their type codes
 * recursively, stopping past kMaxDepth. messageSize needs only the fixed 16 bytes to tell how much
 * to read; readHead then wants exactly that many bytes and yields the bodyAt offset that
 * readPropertiesChanged starts from. busCall builds its output with little-endian Writers,
 * zero-padded.
 */
#include "platform/qt/bus_message.h"

#include <array>

namespace tessaron::qt::bus {

namespace {

// The wire format allows 32 levels of arrays and 32 of structures; past that a message is
// hostile, and the reader's recursion stops.
constexpr int kMaxDepth = 64;

// Single-code types. In Reader::skip, s, o and g have their own cases, so its default looks here
// only for the fixed-size ones.
constexpr std::string_view kBasicCodes = "ybnqiuxtdsogh";

// A value's alignment; for fixed-size basic types it is also the size, which Reader::skip relies
// on. Unknown codes get 1.
std::size_t alignmentOf(char code) {
  switch (code) {
    case 'n':
    case 'q':
      return 2;
    case 'b':
    case 'i':
    case 'u':
    case 'h':
    case 's':
    case 'o':
    case 'a':
      return 4;
    case 'x':
    case 't':
    case 'd':
    case '(':
    case '{':
      return 8;
    default:  // y g v
      return 1;
  }
}

// Takes one complete type off the front of `signature`.
bool skipType(std::string_view& signature, int depth) {
  if (signature.empty() || depth > kMaxDepth) return false;
  const char code = signature.front();
  signature.remove_prefix(1);
  // An array's element is one complete type, so "aa{sv}" takes one recursion per level.
  if (code == 'a') return skipType(signature, depth + 1);
  if (code == '(' || code == '{') {
    const char close = code == '(' ? ')' : '}';
    while (!signature.empty() && signature.front() != close) {
      if (!skipType(signature, depth + 1)) return false;
    }
    // A structure whose closing bracket never came.
    if (signature.empty()) return false;
    signature.remove_prefix(1);
    return true;
  }
  return code == 'v' || kBasicCodes.find(code) != std::string_view::npos;
}

// Reads values off a message, every length checked against what is there.
class Reader {
 public:
  Reader(std::string_view bytes, bool bigEndian, std::size_t at)
      : bytes_(bytes), bigEndian_(bigEndian), at_(at) {}
  std::size_t at() const { return at_; }
  // Compared with what remains rather than at_ + count, so a huge count cannot wrap: size 10, at
  // 8, count 3 gives 3 > 2, false.
  bool advance(std::uint64_t count) {
    if (count > bytes_.size() - at_) return false;
    at_ += count;
    return true;
  }
  // Pads to the next multiple: at 5 with to 4 advances 3 to 8; at 8 it advances 0.
  bool align(std::size_t to) { return advance((to - at_ % to) % to); }
  std::optional<std::uint8_t> byte() {
    if (at_ >= bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[at_++]);
  }
  std::optional<std::uint32_t> u32() {
    if (!align(4) || bytes_.size() - at_ < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      // Bytes taken most significant first: little-endian 01 00 00 00 reads index 3 first and
      // gives 1.
      const auto b = static_cast<std::uint8_t>(bytes_[at_ + (bigEndian_ ? i : 3 - i)]);
      value = value << 8 | b;
    }
    at_ += 4;
    return value;
  }
  // string = u32:length bytes NUL; a signature has a one-byte length.
  std::optional<std::string_view> string() {
    const auto length = u32();
    return length ? text(*length) : std::nullopt;
  }
  std::optional<std::string_view> signature() {
    const auto length = byte();
    return length ? text(*length) : std::nullopt;
  }
  // Steps over one value of the complete type at the front of `signature`, and takes the
  // type off it.
  bool skip(std::string_view& signature, int depth) {
    if (signature.empty() || depth > kMaxDepth) return false;
    const char code = signature.front();
    switch (code) {
      case 's':
      case 'o':
        signature.remove_prefix(1);
        return string().has_value();
      case 'g':
        signature.remove_prefix(1);
        return this->signature().has_value();
      case 'v': {
        signature.remove_prefix(1);
        const auto inner = this->signature();
        if (!inner) return false;
        std::string_view type = *inner;
        return skip(type, depth + 1) && type.empty();
      }
      case 'a': {
        signature.remove_prefix(1);
        const auto length = u32();
        // The padding before the elements comes even for an empty array; the elements are then
        // passed over as `length` bytes, unchecked.
        if (!length || signature.empty() || !align(alignmentOf(signature.front()))) {
          return false;
        }
        return skipType(signature, depth + 1) && advance(*length);
      }
      case '(':
      case '{': {
        // A structure or dict entry starts on an 8-byte boundary before its first member.
        if (!align(8)) return false;
        signature.remove_prefix(1);
        const char close = code == '(' ? ')' : '}';
        while (!signature.empty() && signature.front() != close) {
          if (!skip(signature, depth + 1)) return false;
        }
        if (signature.empty()) return false;
        signature.remove_prefix(1);
        return true;
      }
      default:
        if (kBasicCodes.find(code) == std::string_view::npos) return false;
        signature.remove_prefix(1);
        // A basic value's size is its alignment.
        return align(alignmentOf(code)) && advance(alignmentOf(code));
    }
  }

 private:
  std::optional<std::string_view> text(std::uint64_t length) {
    // The text and its NUL must both lie inside: length must be below what remains, and the byte
    // after it must be 0.
    if (length >= bytes_.size() - at_ || bytes_[at_ + length] != '\0') return std::nullopt;
    const std::string_view value = bytes_.substr(at_, length);
    at_ += length + 1;
    return value;
  }
  std::string_view bytes_;
  bool bigEndian_;
  std::size_t at_;
};

// Writes values in little-endian order, aligned from the start of what it writes.
class Writer {
 public:
  // Rounds up with zeros: 13 bytes aligned to 8 become 16. Offsets count from this Writer's start,
  // which holds because busCall appends fields at 16 and the body at a multiple of 8.
  void align(std::size_t to) { bytes_.resize((bytes_.size() + to - 1) / to * to, '\0'); }
  void byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void u32(std::uint32_t value) {
    align(4);
    for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void string(std::string_view value) {
    u32(static_cast<std::uint32_t>(value.size()));
    bytes_.append(value);
    byte(0);
  }
  void signature(std::string_view value) {
    byte(static_cast<std::uint8_t>(value.size()));
    bytes_.append(value);
    byte(0);
  }
  void append(std::string_view bytes) { bytes_.append(bytes); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Header field codes; any other code is stepped over by readHead.
enum HeadField : std::uint8_t {
  kPath = 1,
  kInterface = 2,
  kMember = 3,
  kReplySerial = 5,
  kDestination = 6,
  kSignature = 8,
};

}  // namespace

std::optional<std::uint64_t> messageSize(std::string_view fixedHead) {
  // Endianness byte 'l' or 'B', and protocol version 1 in the fourth byte.
  if (fixedHead.size() < kFixedHead || (fixedHead[0] != 'l' && fixedHead[0] != 'B') ||
      fixedHead[3] != 1) {
    return std::nullopt;
  }
  Reader reader(fixedHead.substr(0, kFixedHead), fixedHead[0] == 'B', 4);
  const auto bodyLength = reader.u32();
  reader.u32();  // serial
  const auto fieldsLength = reader.u32();
  if (!bodyLength || !fieldsLength) return std::nullopt;
  // The fields array is padded to 8 before the body: fields of 109 bytes give 16 + 109 = 125,
  // rounded to 128, plus the body's length.
  return (kFixedHead + std::uint64_t{*fieldsLength} + 7) / 8 * 8 + *bodyLength;
}

std::optional<MessageHead> readHead(std::string_view message) {
  const auto size = messageSize(message);
  // A buffer holding more or less than one message is refused.
  if (!size || *size != message.size()) return std::nullopt;
  MessageHead head;
  head.bigEndian = message[0] == 'B';
  const auto type = static_cast<std::uint8_t>(message[1]);
  if (type < 1 || type > 4) return std::nullopt;
  head.type = static_cast<MessageType>(type);
  Reader reader(message, head.bigEndian, 8);
  // Cannot fail: messageSize already read these from the same 16 bytes.
  head.serial = *reader.u32();
  const std::size_t fieldsEnd = kFixedHead + *reader.u32();
  while (reader.at() < fieldsEnd) {
    // Each field is a (yv) structure, so each starts 8-aligned.
    if (!reader.align(8)) return std::nullopt;
    const auto code = reader.byte();
    const auto signature = reader.signature();
    if (!code || !signature) return std::nullopt;
    std::optional<std::string_view> text;
    // Known fields are read only with the signature they must have; a known code with another
    // signature falls to the generic skip.
    if ((*code == kPath && *signature == "o") ||
        ((*code == kInterface || *code == kMember) && *signature == "s")) {
      text = reader.string();
    } else if (*code == kSignature && *signature == "g") {
      text = reader.signature();
    } else if (*code == kReplySerial && *signature == "u") {
      const auto serial = reader.u32();
      if (!serial) return std::nullopt;
      head.replySerial = *serial;
      continue;
    } else {
      std::string_view type = *signature;
      // The variant's signature must hold exactly one complete type.
      if (!reader.skip(type, 0) || !type.empty()) return std::nullopt;
      continue;
    }
    if (!text) return std::nullopt;
    std::string& field = *code == kPath        ? head.path
                         : *code == kInterface ? head.interface
                         : *code == kMember    ? head.member
                                               : head.signature;
    field = *text;
  }
  // The fields must end exactly where their length said, and the padding to the body must lie
  // inside the message.
  if (reader.at() != fieldsEnd || !reader.align(8)) return std::nullopt;
  head.bodyAt = reader.at();
  return head;
}

std::optional<PropertiesChanged> readPropertiesChanged(const MessageHead& head,
                                                       std::string_view message) {
  // Only the exact PropertiesChanged signature is read.
  if (head.signature != "sa{sv}as" || head.bodyAt > message.size()) return std::nullopt;
  Reader reader(message, head.bigEndian, head.bodyAt);
  PropertiesChanged properties;
  const auto interface = reader.string();
  if (!interface) return std::nullopt;
  properties.interface = *interface;
  // Changed ones (name and value), then invalidated ones (the name alone).
  for (const bool withValue : {true, false}) {
    const auto length = reader.u32();
    // An array of dict entries aligns to 8, an array of strings to 4, after its length.
    if (!length || !reader.align(withValue ? 8 : 4)) return std::nullopt;
    const std::size_t end = reader.at() + std::uint64_t{*length};
    if (end > message.size()) return std::nullopt;
    while (reader.at() < end) {
      if (withValue && !reader.align(8)) return std::nullopt;
      const auto name = reader.string();
      if (!name) return std::nullopt;
      std::string_view type = "v";
      // Each changed property's value is a variant, stepped over; only the names are kept.
      if (withValue && !reader.skip(type, 0)) return std::nullopt;
      properties.names.emplace_back(*name);
    }
    if (reader.at() != end) return std::nullopt;
  }
  // Trailing bytes after the last array make the body malformed.
  if (reader.at() != message.size()) return std::nullopt;
  return properties;
}

std::string busCall(std::uint32_t serial, std::string_view member,
                    const std::vector<std::string>& arguments) {
  constexpr std::string_view kBus = "org.freedesktop.DBus";
  Writer body;
  for (const std::string& argument : arguments) body.string(argument);
  Writer fields;
  const auto field = [&](HeadField code, std::string_view type, std::string_view value) {
    fields.align(8);
    fields.byte(code);
    fields.signature(type);
    if (type == "g") {
      fields.signature(value);
    } else {
      fields.string(value);
    }
  };
  field(kPath, "o", "/org/freedesktop/DBus");
  field(kInterface, "s", kBus);
  field(kMember, "s", member);
  field(kDestination, "s", kBus);
  // One 's' per argument: two arguments give "ss". With none, the field is left out.
  if (!arguments.empty()) field(kSignature, "g", std::string(arguments.size(), 's'));
  Writer message;
  // Little-endian, method call, no flags, version 1.
  for (const char c : {'l', '\1', '\0', '\1'}) message.byte(static_cast<std::uint8_t>(c));
  message.u32(static_cast<std::uint32_t>(body.bytes().size()));
  message.u32(serial);
  // The fields' length, without the padding that follows it.
  message.u32(static_cast<std::uint32_t>(fields.bytes().size()));
  message.append(fields.bytes());
  message.align(8);
  message.append(body.bytes());
  return message.bytes();
}

std::string authExternal(uid_t uid) {
  // The user id's decimal digits, each as two hex digits of its ASCII code.
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  std::string line(1, '\0');
  line += "AUTH EXTERNAL ";
  // Uid 1000 gives digits "1000", written as "31303030".
  for (const char digit : std::to_string(uid)) {
    line += kHex[static_cast<unsigned char>(digit) >> 4];
    line += kHex[static_cast<unsigned char>(digit) & 0xf];
  }
  line += "\r\n";
  return line;
}

}  // namespace tessaron::qt::bus
