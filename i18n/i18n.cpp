#include "i18n/i18n.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "i18n/catalog_check.h"

namespace tessaron {

namespace {

// How often each of %1 ... %9 stands in a text ("%%" is a percent sign, not one).
std::array<int, 9> placeholders(const char* text) {
  std::array<int, 9> count{};
  for (const char* c = std::strchr(text, '%'); c != nullptr; c = std::strchr(c + 1, '%')) {
    if (c[1] == '%') {
      ++c;
    } else if (c[1] >= '1' && c[1] <= '9') {
      ++count[static_cast<std::size_t>(c[1] - '1')];
    }
  }
  return count;
}

// A translation that drops, adds or changes a placeholder would lose or repeat a value: the
// English text is shown instead.
const char* checked(const char* english, const char* translated) {
  if (translated == english) return english;
  if (std::strchr(english, '%') == nullptr && std::strchr(translated, '%') == nullptr) {
    return translated;
  }
  return placeholders(english) == placeholders(translated) ? translated : english;
}

}  // namespace

const char* translate(const char* english) {
  if (english == nullptr || *english == '\0') return english;
  return checked(english, ::dgettext(kTextDomain, english));
}

const char* translate(const char* context, const char* english) {
  if (english == nullptr || *english == '\0') return english;
  // gettext's own key for a text with a context: the context, EOT, the text.
  const std::string key = std::string(context) + '\004' + english;
  const char* found = ::dgettext(kTextDomain, key.c_str());
  return found == key.c_str() ? english : checked(english, found);
}

std::string substitute(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '%' && i + 1 < format.size()) {
      const char next = format[i + 1];
      if (next == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (next >= '1' && next <= '9') {
        const auto index = static_cast<std::size_t>(next - '1');
        if (index < args.size()) {
          out.append(*(args.begin() + index));
          ++i;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

std::string localDigits(std::string_view text) {
  // TRANSLATORS: the ten digits from zero to nine as your language writes numbers in
  // dates and version numbers; leave them as they are where those are 0-9.
  const std::string digits = i18nc("digits", "0123456789");
  // Ten UTF-8 sequences, one a digit; anything else is ignored as a mistake.
  std::string_view glyphs[10];
  std::size_t at = 0;
  for (auto& glyph : glyphs) {
    if (at >= digits.size()) return std::string(text);
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(digits[at]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    glyph = std::string_view(digits).substr(at, length);
    at += length;
  }
  if (at != digits.size()) return std::string(text);
  std::string out;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      out.append(glyphs[c - '0']);
    } else {
      out += c;
    }
  }
  return out;
}

std::string catalogLanguage() {
  // The catalog's header is its translation of the empty text.
  static const char kHeaderKey[] = "";
  const std::string header = ::dgettext(kTextDomain, kHeaderKey);
  constexpr std::string_view kField = "Language: ";
  std::size_t at = header.find(kField);
  if (at == std::string::npos || (at != 0 && header[at - 1] != '\n')) return "";
  at += kField.size();
  const std::size_t end = header.find('\n', at);
  std::string language = header.substr(at, end == std::string::npos ? end : end - at);
  // Only what can name a folder: letters, digits, "_" and "@".
  for (char c : language) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '@';
    if (!plain) return "";
  }
  return language;
}

void bindCatalogs(const std::string& localeFolder) {
  const auto pathOf = [&localeFolder](const std::string& language) {
    return localeFolder + "/" + language + "/LC_MESSAGES/" + kTextDomain + ".mo";
  };
  const char* messages = std::setlocale(LC_MESSAGES, nullptr);
  const CatalogChoice choice = chooseCatalogs(
      gettextLanguages(std::getenv("LANGUAGE"), messages != nullptr ? messages : "C"),
      [&pathOf](const std::string& language) { return checkCatalogFile(pathOf(language)); });
  if (!choice.refused.empty()) {
    // gettext takes the list as it is; "C" ends it in English.
    std::string list;
    for (const std::string& language : choice.languages) list += language + ":";
    list += "C";
    ::setenv("LANGUAGE", list.c_str(), 1);
  }
  ::bindtextdomain(kTextDomain, localeFolder.c_str());
  ::bind_textdomain_codeset(kTextDomain, "UTF-8");
  // In the language the clock now speaks.
  for (const auto& [language, fault] : choice.refused) {
    const std::string_view reason = translate(catalogFaultReason(fault));
    // TRANSLATORS: a line on the terminal at start: %1 is the path of a damaged translation
    // file (its language is skipped), %2 why, e.g. "it is larger than 4 MiB".
    const std::string line = i18n("%1 is not used: %2.", pathOf(language), reason);
    std::fprintf(stderr, "tessaron: %s\n", line.c_str());
  }
}

std::string startTranslations(const char* installedFromProgram) {
  std::setlocale(LC_ALL, "");
  std::string program(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", program.data(), program.size() - 1);
  program.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::string folder = program.substr(0, program.rfind('/') + 1);
  std::string catalogs = folder + "locale";
  struct stat st {};
  if (::stat(catalogs.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    catalogs = folder + installedFromProgram;
  }
  bindCatalogs(catalogs);
  return catalogs;
}

}  // namespace tessaron
