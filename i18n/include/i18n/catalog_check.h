#pragma once
// The program's catalogs, checked before the C library's gettext reads them: gettext trusts
// a .mo file's offsets, so one damaged word can crash it, show bytes from memory, or (a FIFO
// in the catalog's place) block the start for good.
//
// Example: LANGUAGE=de_AT:fr under the de_DE.UTF-8 locale makes gettext try, in order,
// de_AT, de, fr (gettextLanguages); with locale/de/LC_MESSAGES/tessaron.mo whose hash-table
// size (bytes 20-23) reads 0x7fffffff, checkCatalog gives HashTableOutside, chooseCatalogs
// gives {languages: {"fr"}, refused: {{"de", HashTableOutside}}} (de_AT would bring de
// back), and gettext is then told LANGUAGE=fr: the clock speaks French, and English where
// no good catalog is left.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaron {

// Past this a catalog is refused unread: the program's own are about 15 KiB.
inline constexpr std::uint64_t kMaxCatalogBytes = 4 * 1024 * 1024;

enum class CatalogFault {
  None,               // gettext may read it
  Missing,            // no such file: gettext skips it too
  NotRegularFile,     // a FIFO, a device, a folder
  Unreadable,         // open or read failed
  TooLarge,           // over kMaxCatalogBytes
  NotACatalog,        // shorter than a header, or no magic number in either byte order
  UnknownRevision,    // only revision 0, which has no system-dependent strings
  TableOutside,       // the original or translated texts' table runs past the end
  TextOutside,        // a text, or the NUL after it, lies past the end
  TextUnterminated,   // no NUL right after a text
  HashTableOutside,   // the hash table runs past the end
  HashTableUnusable,  // gettext's probing could run for ever, or reach past the texts
  TranslationTooLong  // far longer than its English text: hours of layout for one menu
};

// mo     = header table[N] table[N] hash[S] texts       (u32 in the magic's byte order)
// header = magic revision N O:originals T:translations S:hashSize H:hashOffset
// table  = { u32 length, u32 offset }, each text followed by a NUL inside the file
// hash   = S u32 entries, 0 empty or index + 1; S prime and one entry empty when S > 2
// None when gettext can read `bytes` safely, else the first fault found.
CatalogFault checkCatalog(std::string_view bytes);

// The catalog at `path`, never opened unless it is a regular file of at most
// kMaxCatalogBytes, then read whole and checked.
CatalogFault checkCatalogFile(const std::string& path);

// The folder names under the locale folder that gettext reads, most wanted first, given
// the LANGUAGE variable (may be null) and the messages locale (setlocale(LC_MESSAGES,
// nullptr)): LANGUAGE is used unless the locale is "C"; each name widens as gettext's does
// (de_DE.UTF-8@euro ... de_DE.utf8, de_DE, de.UTF-8, de.utf8, de); "C" ends the list.
std::vector<std::string> gettextLanguages(const char* language, std::string_view messagesLocale);

struct CatalogChoice {
  // For LANGUAGE, in gettext's order: the names whose catalogs, and the wider ones gettext
  // reads with them (de for de_DE), are good or missing.
  std::vector<std::string> languages;
  std::vector<std::pair<std::string, CatalogFault>> refused;  // each refused name once
};

// Which of `languages` gettext may still be given, by `check` of each name's catalog.
CatalogChoice chooseCatalogs(const std::vector<std::string>& languages,
                             const std::function<CatalogFault(const std::string&)>& check);

// Why a catalog was refused, in English, for the line on stderr.
const char* catalogFaultReason(CatalogFault fault);

}  // namespace tessaron
