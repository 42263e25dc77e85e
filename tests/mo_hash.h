#pragma once
// gettext's hash of a text (hashpjw), by which msgfmt fills a catalog's hash table and
// gettext searches it: entry hash % size first, then steps of 1 + hash % (size - 2).
//
// Example: moHash("Music on") is the same number msgfmt used to place "Music on".

#include <cstdint>
#include <string_view>

namespace tessaron::test {

inline std::uint32_t moHash(std::string_view text) {
  std::uint64_t h = 0;
  for (unsigned char c : text) {
    h = (h << 4) + c;
    const std::uint64_t g = h & (~std::uint64_t{0} << 28);
    if (g != 0) h ^= (g >> 24) ^ g;
  }
  return static_cast<std::uint32_t>(h);
}

}  // namespace tessaron::test
