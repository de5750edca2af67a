// The user's preferred languages as language identifiers ("en", "zh-CN", "pt-BR"), taken from
// the POSIX locale (LC_ALL, LC_MESSAGES, LANG) unless overridden.
#pragma once
#include <string>
#include <vector>

namespace host {

class Locale {
public:
    // Most preferred first; never empty ("en" when the locale names no language).
    static std::vector<std::string> preferredLanguages();
    // Puts one identifier in place of the locale's; an empty text goes back to the locale.
    static void overridePreferredLanguage(const std::string& identifier);
    // "zh_CN.UTF-8" -> "zh-CN"; "C", "POSIX" and empty -> "".
    static std::string identifierFromPosixLocale(const std::string& posix);
};

}  // namespace host
