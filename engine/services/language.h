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
// same way; otherwise in the C library's order for messages: the first entry of
// LANGUAGE (a list like "uk:ru") that names a language, then the first non-empty
// of LC_ALL, LC_MESSAGES and LANG. As in gettext, LANGUAGE counts only while that
// locale is set and not "C" or "POSIX"; a set LC_ALL of "C" gives "".
std::string systemLanguage(std::string_view overrideCode);

// Accepted by --lang: two or three lower-case letters, optionally followed by
// '_' or '-' and two upper-case letters ("en", "pt_BR", "pt-BR").
bool validLangCode(std::string_view code);

}  // namespace engine
