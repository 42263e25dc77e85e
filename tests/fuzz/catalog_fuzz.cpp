// libFuzzer target for the catalog check: whatever the bytes, checking them is safe, and a
// catalog it lets through is one the C library's gettext can search without reading past
// the file or searching for ever. gettext's search is done here again as it does it
// (glibc's _nl_find_msg), every read bounded, for each of the catalog's texts, for the
// header, and for a text it does not hold.
//
// Example: tests/fuzz/run.sh 60 catalog_fuzz

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "i18n/catalog_check.h"
#include "tests/mo_hash.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

class Gettext {
 public:
  explicit Gettext(std::string_view file) : file_(file) {
    swapped_ = word(0) != 0x950412de;
    strings_ = word(8);
    originals_ = word(12);
    translations_ = word(16);
    hashSize_ = word(20);
    hashAt_ = word(24);
  }

  std::uint32_t strings() const { return strings_; }

  // The original text at `i`, as gettext's strcmp would read it.
  std::string original(std::uint32_t i) const { return text(originals_, i); }

  // The index of `key`, by the hash table when it has more than two entries, else by a
  // binary search; `strings` when not found.
  std::uint32_t find(const std::string& key) const {
    if (hashSize_ > 2) {
      const std::uint32_t h = tessaron::test::moHash(key);
      std::uint32_t at = h % hashSize_;
      const std::uint32_t step = 1 + h % (hashSize_ - 2);
      // Each entry is visited once at most before an empty one ends the search.
      for (std::uint32_t probes = 0; probes <= hashSize_; ++probes) {
        const std::uint32_t entry = word(hashAt_ + 4ULL * at);
        if (entry == 0) return strings_;
        require(entry - 1 < strings_);
        if (original(entry - 1) == key) return entry - 1;
        at = at >= hashSize_ - step ? at - (hashSize_ - step) : at + step;
      }
      require(false);
    }
    std::uint32_t bottom = 0, top = strings_;
    while (bottom < top) {
      const std::uint32_t middle = bottom + (top - bottom) / 2;
      const int cmp = std::strcmp(key.c_str(), original(middle).c_str());
      if (cmp == 0) return middle;
      if (cmp < 0) {
        top = middle;
      } else {
        bottom = middle + 1;
      }
    }
    return strings_;
  }

  // The translation at `i`, read as gettext hands it out.
  void readTranslation(std::uint32_t i) const { (void)text(translations_, i); }

 private:
  std::uint32_t word(std::uint64_t at) const {
    require(at + 4 <= file_.size());
    std::uint32_t w = 0;
    for (int k = 0; k < 4; ++k) {
      const auto byte = static_cast<unsigned char>(file_[static_cast<std::size_t>(at) + k]);
      w |= static_cast<std::uint32_t>(byte) << (swapped_ ? 8 * (3 - k) : 8 * k);
    }
    return w;
  }

  std::string text(std::uint64_t table, std::uint32_t i) const {
    require(i < strings_);
    const std::uint64_t length = word(table + 8ULL * i);
    const std::uint64_t offset = word(table + 8ULL * i + 4);
    // Up to the first NUL (plural forms hold more), which must come before the end of
    // the file, no later than the length says.
    require(offset < file_.size());
    const std::size_t end = file_.find('\0', static_cast<std::size_t>(offset));
    require(end != std::string_view::npos && end <= offset + length);
    return std::string(file_.substr(static_cast<std::size_t>(offset), end - offset));
  }

  std::string_view file_;
  bool swapped_ = false;
  std::uint32_t strings_ = 0, originals_ = 0, translations_ = 0, hashSize_ = 0, hashAt_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  if (tessaron::checkCatalog(file) != tessaron::CatalogFault::None) return 0;
  const Gettext gettext(file);
  for (std::uint32_t i = 0; i < gettext.strings(); ++i) {
    const std::uint32_t found = gettext.find(gettext.original(i));
    if (found < gettext.strings()) gettext.readTranslation(found);
  }
  for (const char* key : {"", "\x01 a text no catalog holds"}) {
    const std::uint32_t found = gettext.find(key);
    if (found < gettext.strings()) gettext.readTranslation(found);
  }
  return 0;
}
