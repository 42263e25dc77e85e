#include "i18n/catalog_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "i18n/i18n.h"

namespace tessaron {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr std::size_t kHeaderBytes = 28;
// A translation may be this many times its English text, plus the slack, before it is
// taken for damage: the longest of the shipped ones is five times ("Stop", "Остановить").
constexpr std::uint64_t kTranslationRatio = 16;
constexpr std::uint64_t kTranslationSlack = 1024;

class Words {
 public:
  Words(std::string_view bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}
  // The caller has bounded `at` + 4 by the size.
  std::uint32_t at(std::uint64_t at) const {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[static_cast<std::size_t>(at) + i]);
      w |= static_cast<std::uint32_t>(byte) << (swapped_ ? 8 * (3 - i) : 8 * i);
    }
    return w;
  }

 private:
  std::string_view bytes_;
  bool swapped_;
};

bool isPrime(std::uint32_t n) {
  if (n < 2) return false;
  for (std::uint32_t d = 2; d <= n / d; ++d) {
    if (n % d == 0) return false;
  }
  return true;
}

// The text at `entry` of a table: its length, and where it starts.
struct Text {
  std::uint64_t length = 0;
  std::uint64_t offset = 0;
};

CatalogFault checkText(std::string_view bytes, const Text& text) {
  // gettext reads up to the NUL, which must be the byte after the text.
  if (text.offset + text.length >= bytes.size()) return CatalogFault::TextOutside;
  if (bytes[static_cast<std::size_t>(text.offset + text.length)] != '\0') {
    return CatalogFault::TextUnterminated;
  }
  return CatalogFault::None;
}

CatalogFault checkHashTable(std::string_view bytes, const Words& w, std::uint64_t strings,
                            std::uint64_t size, std::uint64_t offset) {
  if (size == 0) return CatalogFault::None;
  if (offset + 4 * size > bytes.size()) return CatalogFault::HashTableOutside;
  // gettext looks texts up by the table only past two entries.
  if (size <= 2) return CatalogFault::None;
  // Double hashing steps through every entry only when the size is prime; one empty
  // entry then ends every search for a text the catalog does not have.
  if (!isPrime(static_cast<std::uint32_t>(size))) return CatalogFault::HashTableUnusable;
  bool empty = false;
  for (std::uint64_t i = 0; i < size; ++i) {
    const std::uint32_t entry = w.at(offset + 4 * i);
    if (entry > strings) return CatalogFault::HashTableUnusable;
    empty = empty || entry == 0;
  }
  return empty ? CatalogFault::None : CatalogFault::HashTableUnusable;
}

}  // namespace

CatalogFault checkCatalog(std::string_view bytes) {
  if (bytes.size() > kMaxCatalogBytes) return CatalogFault::TooLarge;
  if (bytes.size() < kHeaderBytes) return CatalogFault::NotACatalog;
  const std::uint32_t magic = Words(bytes, false).at(0);
  if (magic != kMagic && magic != kSwappedMagic) return CatalogFault::NotACatalog;
  const Words w(bytes, magic == kSwappedMagic);
  if (w.at(4) != 0) return CatalogFault::UnknownRevision;
  const std::uint64_t strings = w.at(8);
  const std::uint64_t originals = w.at(12);
  const std::uint64_t translations = w.at(16);
  if (originals + 8 * strings > bytes.size() || translations + 8 * strings > bytes.size()) {
    return CatalogFault::TableOutside;
  }
  if (const CatalogFault f = checkHashTable(bytes, w, strings, w.at(20), w.at(24));
      f != CatalogFault::None) {
    return f;
  }
  for (std::uint64_t i = 0; i < strings; ++i) {
    const Text english{w.at(originals + 8 * i), w.at(originals + 8 * i + 4)};
    const Text translated{w.at(translations + 8 * i), w.at(translations + 8 * i + 4)};
    for (const Text& text : {english, translated}) {
      if (const CatalogFault f = checkText(bytes, text); f != CatalogFault::None) return f;
    }
    if (translated.length > kTranslationRatio * english.length + kTranslationSlack) {
      return CatalogFault::TranslationTooLong;
    }
  }
  return CatalogFault::None;
}

CatalogFault checkCatalogFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? CatalogFault::Missing : CatalogFault::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) return CatalogFault::NotRegularFile;
  if (static_cast<std::uint64_t>(st.st_size) > kMaxCatalogBytes) return CatalogFault::TooLarge;
  // Non-blocking, in case the name was swapped for a FIFO since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return CatalogFault::Unreadable;
  CatalogFault fault = CatalogFault::None;
  std::string bytes;
  if (::fstat(fd, &st) != 0) {
    fault = CatalogFault::Unreadable;
  } else if (!S_ISREG(st.st_mode)) {
    fault = CatalogFault::NotRegularFile;
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxCatalogBytes) {
    fault = CatalogFault::TooLarge;
  } else {
    // One byte past the size tells a file that grew since the stat.
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) fault = CatalogFault::Unreadable;
        break;
      }
      got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  if (fault != CatalogFault::None) return fault;
  return checkCatalog(bytes);
}

namespace {

// gettext's own spelling of a codeset beside the written one: letters lowered, digits
// kept, the rest dropped, "iso" before digits alone ("UTF-8" is "utf8", "8859-1" "iso88591").
std::string normalizedCodeset(std::string_view codeset) {
  std::string out;
  bool digitsOnly = true;
  for (char c : codeset) {
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
      digitsOnly = false;
    } else if (c >= 'a' && c <= 'z') {
      out += c;
      digitsOnly = false;
    } else if (c >= '0' && c <= '9') {
      out += c;
    }
  }
  return digitsOnly ? "iso" + out : out;
}

// name = language [_territory] [.codeset] [@modifier]; the names gettext reads for it,
// dropping parts in its order (modifier, territory, codeset, then the normalized codeset).
std::vector<std::string> widenings(const std::string& name) {
  const std::size_t languageEnd = name.find_first_of("_.@");
  if (languageEnd == 0) return {name};  // no language: taken as it stands, as gettext does
  if (languageEnd == std::string::npos) return {name};
  const std::string language = name.substr(0, languageEnd);
  std::string territory, codeset, normalized, modifier;
  std::size_t at = languageEnd;
  if (name[at] == '_') {
    const std::size_t end = std::min(name.find_first_of(".@", at + 1), name.size());
    territory = name.substr(at + 1, end - at - 1);
    at = end;
  }
  if (at < name.size() && name[at] == '.') {
    const std::size_t end = std::min(name.find('@', at + 1), name.size());
    codeset = name.substr(at + 1, end - at - 1);
    at = end;
  }
  if (at < name.size() && name[at] == '@') modifier = name.substr(at + 1);
  constexpr unsigned kNorm = 1, kCodeset = 2, kTerritory = 4, kModifier = 8;
  unsigned mask = 0;
  if (!territory.empty()) mask |= kTerritory;
  if (!codeset.empty()) {
    mask |= kCodeset;
    normalized = normalizedCodeset(codeset);
    if (normalized != codeset) mask |= kNorm;
  }
  if (!modifier.empty()) mask |= kModifier;
  std::vector<std::string> out;
  for (int bits = static_cast<int>(mask); bits >= 0; --bits) {
    const auto b = static_cast<unsigned>(bits);
    if ((b & ~mask) != 0 || ((b & kCodeset) != 0 && (b & kNorm) != 0)) continue;
    std::string variant = language;
    if ((b & kTerritory) != 0) variant += "_" + territory;
    if ((b & kCodeset) != 0) variant += "." + codeset;
    if ((b & kNorm) != 0) variant += "." + normalized;
    if ((b & kModifier) != 0) variant += "@" + modifier;
    out.push_back(std::move(variant));
  }
  return out;
}

}  // namespace

std::vector<std::string> gettextLanguages(const char* language, std::string_view messagesLocale) {
  // Under "C" gettext translates nothing, whatever LANGUAGE says.
  if (messagesLocale == "C" || messagesLocale == "POSIX") return {};
  const std::string_view list =
      language != nullptr && *language != '\0' ? std::string_view(language) : messagesLocale;
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find(':', at), list.size());
    const std::string name(list.substr(at, end - at));
    at = end + 1;
    if (name.empty()) continue;
    if (name == "C" || name == "POSIX") break;
    for (std::string& variant : widenings(name)) {
      if (std::find(out.begin(), out.end(), variant) == out.end()) out.push_back(variant);
    }
  }
  return out;
}

CatalogChoice chooseCatalogs(const std::vector<std::string>& languages,
                             const std::function<CatalogFault(const std::string&)>& check) {
  std::map<std::string, CatalogFault> seen;
  CatalogChoice choice;
  const auto faultOf = [&](const std::string& name) {
    auto it = seen.find(name);
    if (it == seen.end()) {
      it = seen.emplace(name, check(name)).first;
      if (it->second != CatalogFault::None && it->second != CatalogFault::Missing) {
        choice.refused.emplace_back(name, it->second);
      }
    }
    return it->second;
  };
  const auto harmless = [&](const std::string& name) {
    const CatalogFault f = faultOf(name);
    return f == CatalogFault::None || f == CatalogFault::Missing;
  };
  for (const std::string& name : languages) {
    // A name without a catalog of ours stays: other catalogs (the C library's own, the
    // country names) may still speak it.
    if (!harmless(name)) continue;
    const std::vector<std::string> wider = widenings(name);
    if (std::all_of(wider.begin(), wider.end(), harmless)) choice.languages.push_back(name);
  }
  return choice;
}

const char* catalogFaultReason(CatalogFault fault) {
  switch (fault) {
    case CatalogFault::None:
    case CatalogFault::Missing:
      return "";
    case CatalogFault::NotRegularFile:
      // TRANSLATORS: why a translation file is skipped, after "<its path> is not used: ".
      return I18N_NOOP("it is not a regular file");
    case CatalogFault::Unreadable:
      return I18N_NOOP("it cannot be read");
    case CatalogFault::TooLarge:
      return I18N_NOOP("it is larger than 4 MiB");
    case CatalogFault::NotACatalog:
    case CatalogFault::UnknownRevision:
      return I18N_NOOP("it is not a message catalog this program can read");
    case CatalogFault::TableOutside:
    case CatalogFault::TextOutside:
    case CatalogFault::TextUnterminated:
    case CatalogFault::HashTableOutside:
    case CatalogFault::HashTableUnusable:
      return I18N_NOOP("it is damaged: its tables or texts do not fit the file");
    case CatalogFault::TranslationTooLong:
      return I18N_NOOP("a translation in it is far longer than its English text");
  }
  return "";
}

}  // namespace tessaron
