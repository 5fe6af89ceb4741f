#pragma once
// Which language to show: from --lang, else from the user's locale.
#include <string>
#include <string_view>

namespace engine {

// The language part of a locale name, lower-cased: "ru_RU.UTF-8" -> "ru".
// Cut at the first '_', '.', '@' or '-'. "C" and "POSIX" (with or without a
// codeset, e.g. "C.UTF-8") name no language and give "".
std::string languageFromLocale(std::string_view value);

// overrideCode (usually from --lang) when non-empty, cut and lower-cased the
// same way; otherwise the first non-empty of LC_ALL and LANG. As in POSIX, a
// set LC_ALL wins even if it is "C", which gives "".
std::string systemLanguage(std::string_view overrideCode);

// Accepted by --lang: two or three lower-case letters, optionally followed by
// '_' or '-' and two upper-case letters ("en", "pt_BR", "pt-BR").
bool validLangCode(std::string_view code);

}  // namespace engine
