// The catalogs gettext is allowed to read: the checker over a catalog's bytes (every damage a
// crash, stale memory or an endless search came from, and every truncation), the file edge
// (FIFO, folder, size), the names gettext tries, compared with what the C library's gettext
// itself finds, and the texts whose translation changes the placeholders.

#include "i18n/catalog_check.h"

#include <gtest/gtest.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "i18n/i18n.h"
#include "tests/in_language.h"
#include "tests/mo_hash.h"

namespace tessaron::catalog_check_test {
namespace {

namespace fs = std::filesystem;
using test::InLanguage;

// Smallest prime at or above n; 0 and 1 are passed over, so nextPrime(5) is 5 and nextPrime(8) is
// 11.
std::uint32_t nextPrime(std::uint32_t n) {
  for (;; ++n) {
    bool prime = n >= 2;
    for (std::uint32_t d = 2; prime && d * d <= n; ++d) prime = n % d != 0;
    if (prime) return n;
  }
}

// A catalog as msgfmt lays it out: header, the two tables, the hash table, the texts.
std::string buildCatalog(std::map<std::string, std::string> texts, bool bigEndian = false) {
  // emplace leaves a caller's own empty-English entry as it is; otherwise the catalog gains the
  // header entry that carries its charset, so even an empty map gives a one-text catalog.
  texts.emplace("", "Content-Type: text/plain; charset=UTF-8\nLanguage: xx\n");
  const auto n = static_cast<std::uint32_t>(texts.size());
  // Four thirds of the texts, rounded down, then the next prime, never under 3. For kGerman's
  // three texts plus the header, 4 * 4 / 3 is 5, already prime; for an empty map, 1 gives 2,
  // raised to 3. At least 3 keeps hashSize - 2 below from being zero.
  const std::uint32_t hashSize = std::max<std::uint32_t>(3, nextPrime(n * 4 / 3));
  std::vector<std::uint32_t> hash(hashSize, 0);
  // A slot holds a text's index plus one, so 0 marks an empty slot; the index follows the map's
  // sorted order, the same order the tables below are written in.
  std::uint32_t index = 0;
  for (const auto& [english, translated] : texts) {
    const std::uint32_t h = test::moHash(english);
    std::uint32_t at = h % hashSize;
    // Double hashing: start at h modulo the size, step by 1 + h modulo (size - 2). With a prime
    // size the steps reach every slot, and there are more slots than texts, so the loop finds an
    // empty one.
    const std::uint32_t step = 1 + h % (hashSize - 2);
    while (hash[at] != 0) at = (at + step) % hashSize;
    hash[at] = ++index;
  }
  std::string out;
  // Appends w as four bytes, least significant first, or most significant first for a big-endian
  // catalog; the magic number written this way is what tells a reader the order.
  const auto word = [&out, bigEndian](std::uint32_t w) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(w >> (bigEndian ? 24 - 8 * i : 8 * i));
  };
  // A 28-byte header of seven words, then two tables of 8 bytes (length, offset) per text, then
  // the hash table, then the texts. For kGerman's four texts: originals at 28, translations at 60,
  // hash at 92, texts at 112.
  const std::uint32_t originals = 28, translations = originals + 8 * n;
  const std::uint32_t hashAt = translations + 8 * n;
  std::uint32_t textAt = hashAt + 4 * hashSize;
  // Magic, revision 0, text count, then the tables' positions and the hash table's size and
  // position, in the order the header keeps them.
  for (std::uint32_t w : {0x950412deU, 0U, n, originals, translations, hashSize, hashAt}) word(w);
  std::string strings;
  // The first pass writes every English text, the second every translation, both in the map's byte
  // order, which keeps the originals' table sorted; each length leaves out the NUL added after the
  // text.
  for (int side = 0; side < 2; ++side) {
    for (const auto& [english, translated] : texts) {
      const std::string& text = side == 0 ? english : translated;
      word(static_cast<std::uint32_t>(text.size()));
      word(textAt + static_cast<std::uint32_t>(strings.size()));
      strings += text;
      strings += '\0';
    }
  }
  for (std::uint32_t h : hash) word(h);
  // out ends with the hash table, exactly where textAt says the texts begin.
  return out + strings;
}

// One text with no placeholder, one keeping its placeholder, one with two placeholders swapped.
const std::map<std::string, std::string> kGerman = {
    {"Music on", "Musik an"},
    {"Zoom %1 percent", "Zoom %1 Prozent"},
    {"%1 was not found in %2.", "In %2 fehlt %1."},
};

// Little-endian only, like wordAt below, so both are used only on catalogs built in the default
// order.
void putWord(std::string& bytes, std::size_t at, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(w >> (8 * i));
}

std::uint32_t wordAt(const std::string& bytes, std::size_t at) {
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i)
    w |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return w;
}

// An empty map still carries the header, so the smallest possible catalog is checked too.
TEST(CheckCatalog, TakesCatalogsInEitherByteOrder) {
  EXPECT_EQ(checkCatalog(buildCatalog(kGerman)), CatalogFault::None);
  EXPECT_EQ(checkCatalog(buildCatalog(kGerman, true)), CatalogFault::None);
  EXPECT_EQ(checkCatalog(buildCatalog({})), CatalogFault::None);
}

TEST(CheckCatalog, RefusesEachDamage) {
  const std::string good = buildCatalog(kGerman);
  // Header words: text count at 8, hash size at 20, hash position at 24; for kGerman n is 4 and
  // hashSize 5.
  const std::uint32_t n = wordAt(good, 8), hashSize = wordAt(good, 20), hashAt = wordAt(good, 24);
  // The offset word of the first original, the header's empty English text: its length is 0, so
  // its one byte is its NUL.
  const std::size_t firstText = wordAt(good, 32);  // the header's empty English text
  // The percent sign sorts before capital letters, so this text comes second after "": its length
  // word is at 36 and its offset word at 40.
  const std::size_t secondEnglish = 28 + 8;        // "%1 was not found in %2."
  struct Case {
    const char* name;
    std::size_t at;
    std::uint32_t word;
    CatalogFault expected;
  };
  // Each case overwrites one little-endian word of the good catalog. "hash entry past the texts"
  // writes n + 1, one above the largest index-plus-one a slot may hold, and "not prime" writes 4
  // for kGerman's 5.
  const Case cases[] = {
      {"no magic number", 0, 0x12345678, CatalogFault::NotACatalog},
      {"revision 1, with system-dependent texts", 4, 0x00000001, CatalogFault::UnknownRevision},
      {"major revision 1", 4, 0x00010000, CatalogFault::UnknownRevision},
      {"more texts than the tables hold", 8, 0x10000000, CatalogFault::TableOutside},
      {"originals' table past the end", 12, 0xfffffff0, CatalogFault::TableOutside},
      {"translations' table past the end", 16, static_cast<std::uint32_t>(good.size() - 8),
       CatalogFault::TableOutside},
      {"hash-table size ff ff ff 7f (the crash seen)", 20, 0x7fffffff,
       CatalogFault::HashTableOutside},
      {"hash table past the end", 24, static_cast<std::uint32_t>(good.size()),
       CatalogFault::HashTableOutside},
      {"hash-table size not prime: a search may never end", 20, hashSize - 1,
       CatalogFault::HashTableUnusable},
      {"hash entry past the texts", hashAt, n + 1, CatalogFault::HashTableUnusable},
      {"text length past the end", secondEnglish, 0x7fffffff, CatalogFault::TextOutside},
      {"text offset past the end", secondEnglish + 4, 0xffffff00, CatalogFault::TextOutside},
      {"text without its NUL", secondEnglish, 1, CatalogFault::TextUnterminated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    putWord(bytes, c.at, c.word);
    EXPECT_EQ(checkCatalog(bytes), c.expected);
  }
  {
    SCOPED_TRACE("every hash entry taken: a search for a missing text never ends");
    std::string bytes = good;
    // Index 1 in every slot leaves no empty slot to end the probe for a text the catalog lacks.
    for (std::uint32_t i = 0; i < hashSize; ++i) putWord(bytes, hashAt + 4 * i, 1);
    EXPECT_EQ(checkCatalog(bytes), CatalogFault::HashTableUnusable);
  }
  {
    SCOPED_TRACE("the header's NUL overwritten");
    std::string bytes = good;
    // An 'x' in place of that NUL makes the zero-length header text run on into the next one.
    bytes[firstText] = 'x';
    EXPECT_EQ(checkCatalog(bytes), CatalogFault::TextUnterminated);
  }
}

TEST(CheckCatalog, RefusesEveryTruncation) {
  const std::string good = buildCatalog(kGerman);
  // Every prefix, from zero bytes up to one byte short of the whole catalog.
  for (std::size_t size = 0; size < good.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_NE(checkCatalog(std::string_view(good).substr(0, size)), CatalogFault::None);
  }
}

TEST(CheckCatalog, RefusesTheHugeAndTheBloated) {
  std::string huge = buildCatalog(kGerman);
  // A good catalog padded with NULs past kMaxCatalogBytes: well formed, refused on its size alone.
  huge.resize(kMaxCatalogBytes + 1, '\0');
  EXPECT_EQ(checkCatalog(huge), CatalogFault::TooLarge);
  // Every text 2,000 times over stays under the size with a small catalog, but would have
  // the window lay out megabytes.
  std::string repeated;
  // "Musik an" 2,000 times is 16,000 bytes for an English text of 8.
  for (int i = 0; i < 2000; ++i) repeated += "Musik an";
  EXPECT_EQ(checkCatalog(buildCatalog({{"Music on", repeated}})), CatalogFault::TranslationTooLong);
  // A Russian translation of 41 UTF-8 bytes for a four-byte English text still passes.
  EXPECT_EQ(checkCatalog(buildCatalog({{"Stop", "Остановить Остановить"}})), CatalogFault::None);
}

// A temporary locale folder, removed at the end.
class LocaleFolder {
 public:
  // mkdtemp fills in the six X's in place and makes a new folder, which only this object removes.
  LocaleFolder() {
    std::string pattern = (fs::temp_directory_path() / "tessaron-locale-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  // remove_all takes the whole tree, any FIFO or folder made in it included.
  ~LocaleFolder() { fs::remove_all(root_); }
  LocaleFolder(const LocaleFolder&) = delete;
  LocaleFolder& operator=(const LocaleFolder&) = delete;
  std::string path(const std::string& language) const {
    // Where a catalog for a language lies under the root: <language>/LC_MESSAGES/tessaron.mo.
    return (root_ / language / "LC_MESSAGES" / "tessaron.mo").string();
  }
  std::string put(const std::string& language, const std::string& bytes) const {
    fs::create_directories(fs::path(path(language)).parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // whole before its path is returned; a second put for the same language overwrites it.
    std::ofstream(path(language), std::ios::binary) << bytes;
    return path(language);
  }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

TEST(CheckCatalogFile, NeverOpensWhatIsNotARegularFile) {
  LocaleFolder folder;
  EXPECT_EQ(checkCatalogFile(folder.put("de", buildCatalog(kGerman))), CatalogFault::None);
  EXPECT_EQ(checkCatalogFile(folder.path("fr")), CatalogFault::Missing);
  // Opened for reading, a FIFO with no writer would block the start for good.
  fs::create_directories(fs::path(folder.path("ja")).parent_path());
  ASSERT_EQ(::mkfifo(folder.path("ja").c_str(), 0600), 0);
  EXPECT_EQ(checkCatalogFile(folder.path("ja")), CatalogFault::NotRegularFile);
  // Makes a folder named tessaron.mo itself, where the catalog file would be.
  fs::create_directories(folder.path("ru"));
  EXPECT_EQ(checkCatalogFile(folder.path("ru")), CatalogFault::NotRegularFile);
  // Sparse: the size alone refuses it, unread.
  const std::string huge = folder.put("es", "");
  // resize_file extends the empty file with a hole, writing no bytes; 9,400,000 lies past the size
  // the checker takes.
  fs::resize_file(huge, 9'400'000);
  EXPECT_EQ(checkCatalogFile(huge), CatalogFault::TooLarge);
  std::string damaged = buildCatalog(kGerman);
  putWord(damaged, 20, 0x7fffffff);
  EXPECT_EQ(checkCatalogFile(folder.put("ar", damaged)), CatalogFault::HashTableOutside);
}

TEST(GettextLanguages, ListsTheNamesGettextTries) {
  struct Case {
    const char* name;
    const char* language;
    const char* locale;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"C locale: LANGUAGE ignored", "de", "C", {}},
      {"POSIX locale", "de", "POSIX", {}},
      {"the locale widened",
       nullptr,
       "de_DE.UTF-8",
       {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "de.UTF-8", "de.utf8", "de"}},
      {"a normalized codeset has one spelling",
       nullptr,
       "de_DE.utf8",
       {"de_DE.utf8", "de_DE", "de.utf8", "de"}},
      {"the modifier goes first",
       nullptr,
       "sr_RS@latin",
       {"sr_RS@latin", "sr@latin", "sr_RS", "sr"}},
      {"LANGUAGE over the locale, each name widened",
       "de_AT:fr",
       "es_ES.UTF-8",
       {"de_AT", "de", "fr"}},
      {"empty LANGUAGE is unset", "", "pt_BR", {"pt_BR", "pt"}},
      {"C in the list ends it", "fr:C:de", "C.UTF-8", {"fr"}},
      {"repeats and empty names dropped", "de::de_CH:de", "C.UTF-8", {"de", "de_CH"}},
  };
  // The arguments are the LANGUAGE value (nullptr: unset) and the locale name; the result lists
  // each folder name in the order gettext tries it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gettextLanguages(c.language, c.locale), c.expected);
  }
}

// The C library's gettext as the judge: a catalog at exactly one folder is read under a
// LANGUAGE value if and only if gettextLanguages names that folder.
TEST(GettextLanguages, NamesEveryFolderTheCLibraryReads) {
  const char* values[] = {"de_DE.UTF-8", "sr_RS.ISO-8859-5@latin", "pt_BR:fr", "de@euro"};
  const char* folders[] = {"de_DE.UTF-8",
                           "de_DE.utf8",
                           "de_DE",
                           "de.UTF-8",
                           "de.utf8",
                           "de",
                           "de@euro",
                           "sr_RS.ISO-8859-5@latin",
                           "sr_RS.iso88595@latin",
                           "sr_RS@latin",
                           "sr.iso88595@latin",
                           "sr@latin",
                           "sr_RS",
                           "sr",
                           "sr.iso88595",
                           "pt_BR",
                           "pt",
                           "fr",
                           "en"};
  for (const char* value : values) {
    // Under C.UTF-8 the names come from the LANGUAGE value alone, as in the cases above.
    const std::vector<std::string> named = gettextLanguages(value, "C.UTF-8");
    for (const char* folder : folders) {
      SCOPED_TRACE(std::string(value) + " / " + folder);
      // A fresh folder for each pair, so exactly one folder holds a catalog and a translation can
      // only come from it; "en" is never named and so must never be read.
      LocaleFolder locale;
      locale.put(folder, buildCatalog(kGerman));
      InLanguage language(locale.root(), value);
      // dgettext gives back the English text when it finds no translation, so "Musik an" means
      // that one folder's catalog was read.
      const bool read = std::strcmp(::dgettext(kTextDomain, "Music on"), "Musik an") == 0;
      EXPECT_EQ(read, std::find(named.begin(), named.end(), folder) != named.end());
    }
  }
}

TEST(ChooseCatalogs, KeepsWhatGettextMayReadAndNamesWhatItMayNot) {
  const std::map<std::string, CatalogFault> faults = {{"de", CatalogFault::HashTableOutside},
                                                      {"de_AT", CatalogFault::None},
                                                      {"fr", CatalogFault::None},
                                                      {"ja", CatalogFault::NotRegularFile}};
  // Answers for the file check from the table above; any name not listed is Missing.
  const auto check = [&faults](const std::string& name) {
    const auto it = faults.find(name);
    return it == faults.end() ? CatalogFault::Missing : it->second;
  };
  const CatalogChoice choice = chooseCatalogs({"de_AT", "de", "nl", "ja", "fr"}, check);
  // de_AT is good but would bring de with it; nl has no catalog of ours and stays.
  EXPECT_EQ(choice.languages, (std::vector<std::string>{"nl", "fr"}));
  // Refused names keep the order they were given in; a Missing catalog is not refused.
  EXPECT_EQ(choice.refused,
            (std::vector<std::pair<std::string, CatalogFault>>{
                {"de", CatalogFault::HashTableOutside}, {"ja", CatalogFault::NotRegularFile}}));
  // With nothing damaged among the names, nothing is refused.
  EXPECT_TRUE(chooseCatalogs({"fr"}, check).refused.empty());
}

TEST(BindCatalogs, SkipsADamagedCatalogWithOneLineForTheNextLanguage) {
  LocaleFolder locale;
  std::string damaged = buildCatalog(kGerman);
  // The same hash-table size the file check reports as HashTableOutside.
  putWord(damaged, 20, 0x7fffffff);
  const std::string path = locale.put("de", damaged);
  locale.put("fr", buildCatalog({{"Music on", "Musique activée"}}));
  struct Case {
    const char* name;
    const char* language;
    const char* expected;
  };
  const Case cases[] = {
      {"the next language", "de:fr", "Musique activée"},
      {"English when none is left", "de", "Music on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Standard error is captured across the binding alone, so the lines counted are all the
    // binding said.
    testing::internal::CaptureStderr();
    InLanguage language(locale.root(), c.language);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(translate("Music on"), c.expected);
    // Exactly one line, and it names the damaged file's path.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
  }
  {
    SCOPED_TRACE("good catalogs: LANGUAGE as the user set it, not a word");
    // A good catalog written over the damaged de one, at the same path.
    locale.put("de", buildCatalog(kGerman));
    testing::internal::CaptureStderr();
    InLanguage language(locale.root(), "fr:de_CH");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // LANGUAGE comes back untouched, de_CH included, when no catalog is refused.
    EXPECT_STREQ(std::getenv("LANGUAGE"), "fr:de_CH");
  }
}

TEST(Translate, KeepsEnglishWhereATranslationChangesThePlaceholders) {
  LocaleFolder locale;
  // Each translation keeps or changes its placeholders in one way; the last two carry a context
  // joined by the \004 byte, as gettext stores entries with a context.
  locale.put("xx", buildCatalog({
                       {"Zoom %1 percent", "Zoom %1 Prozent"},
                       {"%1 was not found in %2.", "In %2 fehlt %1."},
                       {"Settings in %1 could not be read (%2).",
                        "Die Einstellungen in  konnten nicht gelesen werden ()."},
                       {"Unknown argument '%1'.", "Unbekanntes Argument '%1' '%2'."},
                       {"Playing %1", "Spielt %2"},
                       {"%1 of %2", "%1 von %1"},
                       {"Zoom %1%%", "Zoom %1 %%"},
                       {"Music on", "Musik an %1"},
                       {"Stop", "Halt"},
                       {"Options menu\004%1 zones", "%1 Zonen"},
                       {"Options menu\004%1 hours", "Stunden"},
                   }));
  InLanguage language(locale.root(), "xx");
  struct Case {
    const char* name;
    const char* english;
    const char* expected;
  };
  const Case cases[] = {
      {"the same placeholder", "Zoom %1 percent", "Zoom %1 Prozent"},
      {"reordered", "%1 was not found in %2.", "In %2 fehlt %1."},
      {"both dropped", "Settings in %1 could not be read (%2).",
       "Settings in %1 could not be read (%2)."},
      {"one added", "Unknown argument '%1'.", "Unknown argument '%1'."},
      {"one changed", "Playing %1", "Playing %1"},
      {"one repeated in place of another", "%1 of %2", "%1 of %2"},
      {"a percent sign is no placeholder", "Zoom %1%%", "Zoom %1 %%"},
      {"added to a text without any", "Music on", "Music on"},
      {"no placeholders at all", "Stop", "Halt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A translation is kept only where its placeholders are the English's own, in any order: %1
    // twice in place of %1 and %2 gives the English, while %% counts as a percent sign, not a
    // placeholder.
    EXPECT_STREQ(translate(c.english), c.expected);
  }
  // Context and text are looked up as one key: "%1 Zonen" keeps %1, while "Stunden" drops it and
  // so gives the English.
  EXPECT_STREQ(translate("Options menu", "%1 zones"), "%1 Zonen");
  EXPECT_STREQ(translate("Options menu", "%1 hours"), "%1 hours");
}

}  // namespace
}  // namespace tessaron::catalog_check_test
