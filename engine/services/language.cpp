#include "engine/services/language.h"

#include <cstdlib>

namespace engine {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

std::string_view envValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::string languageFromLocale(std::string_view value) {
  // '-' too, so "pt-BR" from --lang gives "pt" like "pt_BR" does.
  const size_t cut = value.find_first_of("_.@-");
  std::string language(value.substr(0, cut));
  // ASCII only: the C library's tolower depends on the very locale we read.
  for (char& c : language) {
    if (isUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  }
  if (language == "c" || language == "posix") return "";
  return language;
}

std::string systemLanguage(std::string_view overrideCode) {
  if (!overrideCode.empty()) return languageFromLocale(overrideCode);
  // The locale of messages, found as the C library finds it.
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = envValue(name);
    if (!locale.empty()) break;
  }
  // LANGUAGE, a list such as "uk:ru:en", goes before it, as gettext reads it, and as gettext it
  // counts for nothing while the locale is C: programs in the C locale speak the default language.
  if (!locale.empty() && locale != "C" && locale != "POSIX") {
    std::string_view list = envValue("LANGUAGE");
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string language = languageFromLocale(list.substr(0, colon));
      if (!language.empty()) return language;
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  return languageFromLocale(locale);
}

bool validLangCode(std::string_view code) {
  size_t letters = 0;
  while (letters < code.size() && isLower(code[letters])) ++letters;
  if (letters < 2 || letters > 3) return false;
  const std::string_view rest = code.substr(letters);
  if (rest.empty()) return true;
  return rest.size() == 3 && (rest[0] == '_' || rest[0] == '-') && isUpper(rest[1]) && isUpper(rest[2]);
}

}  // namespace engine
