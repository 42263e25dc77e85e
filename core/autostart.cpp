#include "core/autostart.h"

#include <cstdio>

#include "core/lines.h"

namespace tessaron {

namespace {

// One argument as the Exec key's quoting rules want it, before the string escapes.
std::string quoteArgument(std::string_view argument) {
  // Characters the Exec key's quoting rules reserve: an argument holding one is quoted.
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  const bool quoted = argument.find_first_of(kReserved) != std::string_view::npos;
  std::string arg;
  for (char c : argument) {
    if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
    arg += c == '%' ? std::string("%%") : std::string(1, c);
  }
  return quoted ? '"' + arg + '"' : arg;
}

// The string escapes come on top of the quoting: each backslash doubles again.
std::string escapeString(std::string_view text) {
  std::string value;
  for (char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

// `name` as a printf format that prints exactly its bytes: anything but plain ASCII, and the
// characters printf or the single quotes around it would read, as octal escapes.
std::string printfFormat(std::string_view name) {
  std::string format;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\' && c != '%' && c != '\'') {
      format += c;
    } else {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", byte);
      format += octal;
    }
  }
  return format;
}

// A desktop file's line "Key=Value" or "Key = Value": the key and the value, or nothing.
std::optional<std::pair<std::string_view, std::string_view>> keyAndValue(std::string_view line) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return std::pair{key, value};
}

}  // namespace

// exec-value = string-escaped ( argument { " " argument } ), argument = plain | '"' quoted '"'
std::optional<std::vector<std::string>> execArguments(std::string_view value) {
  std::string unescaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      unescaped += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        unescaped += ' ';
        break;
      case 'n':
        unescaped += '\n';
        break;
      case 't':
        unescaped += '\t';
        break;
      case 'r':
        unescaped += '\r';
        break;
      default:
        unescaped += value[i];
    }
  }
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = unescaped.size();
  while (i < n) {
    while (i < n && unescaped[i] == ' ') ++i;
    if (i == n) break;
    std::string argument;
    if (unescaped[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = unescaped[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < n) {
          argument += unescaped[i++];
        } else {
          argument += c;
        }
      }
      if (!closed) return std::nullopt;
    } else {
      while (i < n && unescaped[i] != ' ') argument += unescaped[i++];
    }
    std::string plain;
    for (std::size_t k = 0; k < argument.size(); ++k) {
      plain += argument[k];
      if (argument[k] == '%' && k + 1 < argument.size() && argument[k + 1] == '%') ++k;
    }
    arguments.push_back(std::move(plain));
  }
  return arguments;
}

bool isUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    unsigned lowest = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, lowest = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    unsigned code = lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, UTF-16 surrogates and values past Unicode are not UTF-8.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::optional<std::string> execValue(const std::string& program) {
  if (isUtf8(program)) return escapeString(quoteArgument(program));
  // Command substitution drops trailing line breaks: such a name cannot come back whole.
  if (program.empty() || program.back() == '\n') return std::nullopt;
  const std::string script = "exec \"$(printf '" + printfFormat(program) + "')\"";
  return escapeString("/bin/sh -c " + quoteArgument(script));
}

std::optional<std::string> formatAutostartEntry(const std::string& program) {
  const auto exec = execValue(program);
  if (!exec) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tessaron\n"
         "Comment=Shows the time as dots, one per bit\n"
         "Exec=" +
         *exec +
         "\n"
         "Icon=org.tessaron.Tessaron\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n" +
         kAutostartMarkKey + "=true\n";
}

AutostartEntry readAutostartEntry(std::string_view contents, const std::string& startCommand) {
  AutostartEntry entry;
  bool inMainGroup = false, hidden = false, disabled = false;
  std::optional<std::string_view> exec;
  while (!contents.empty()) {
    const std::string_view line = takeLine(contents);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    const auto pair = keyAndValue(line);
    if (!pair) continue;
    const auto [key, value] = *pair;
    if (key == kAutostartMarkKey) entry.ours = value == "true";
    if (key == "Hidden") hidden = value == "true";
    // GNOME's own switch for an autostart entry, which its session honours.
    if (key == "X-GNOME-Autostart-enabled") disabled = value == "false";
    if (key == "Exec") exec = value;
  }
  if (!exec || hidden || disabled) return entry;
  const auto ownExec = execValue(startCommand);
  // The shell's form of a name that is not UTF-8 runs another program first: the clock's own
  // text of it is known, a person's version of it is not read.
  const auto arguments = execArguments(*exec);
  entry.starts = (ownExec && *exec == *ownExec) ||
                 (arguments && !arguments->empty() && arguments->front() == startCommand);
  return entry;
}

}  // namespace tessaron
