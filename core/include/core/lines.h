#pragma once
// The small text files the clock reads, a line at a time, with "\r\n" or "\n" taken off.
//
// Example: from "zoom=200\r\nrings=1" takeLine gives "zoom=200", then "rings=1", and the
// text is then empty.

#include <string_view>

namespace tessaron {

// The next line of `text` without its line end, and `text` moved past it.
inline std::string_view takeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace tessaron
