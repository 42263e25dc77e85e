#pragma once
// A test's process speaking a language through the real gettext, and as before after.
//
// Example: { InLanguage german(TESSARON_LOCALE_TREE, "de"); i18n("Music on") == "Musik an"; }
// and "Music on" again after the block. C.UTF-8 is the C library's own, so no locale is
// installed; gettext would ignore LANGUAGE under plain "C".

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "i18n/i18n.h"

// glibc's count of loaded catalogs: bumped, gettext forgets the translations it looked up,
// as it must when LANGUAGE changes in a running process.
extern "C" int _nl_msg_cat_cntr;

namespace tessaron::test {

class InLanguage {
 public:
  // The catalogs of `localeFolder` bound as the program binds them (checked first).
  InLanguage(const std::string& localeFolder, const std::string& language) {
    if (const char* was = std::getenv("LANGUAGE")) hadLanguage_ = was;
    messages_ = std::setlocale(LC_MESSAGES, nullptr);
    boundTo_ = ::bindtextdomain(kTextDomain, nullptr);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    ::setenv("LANGUAGE", language.c_str(), 1);
    bindCatalogs(localeFolder);
    ++_nl_msg_cat_cntr;
  }
  ~InLanguage() {
    if (hadLanguage_) {
      ::setenv("LANGUAGE", hadLanguage_->c_str(), 1);
    } else {
      ::unsetenv("LANGUAGE");
    }
    std::setlocale(LC_MESSAGES, messages_.c_str());
    ::bindtextdomain(kTextDomain, boundTo_.c_str());
    ++_nl_msg_cat_cntr;
  }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;

 private:
  std::optional<std::string> hadLanguage_;
  std::string messages_, boundTo_;
};

}  // namespace tessaron::test
