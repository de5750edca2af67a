// Preferred languages from the POSIX locale, or an override.
#include "host/Locale.h"

#include <cstdlib>

namespace host {

namespace {
std::string g_override;
}

// Keeps what precedes the first '.' or '@' and turns '_' into '-': "sr_RS@latin" gives "sr-RS".
std::string Locale::identifierFromPosixLocale(const std::string& posix)
{
    // language[_territory][.codeset][@modifier]
    std::string id = posix.substr(0, posix.find_first_of(".@"));
    if (id.empty() || id == "C" || id == "POSIX")
        return std::string();
    for (char& c : id) {
        if (c == '_')
            c = '-';
    }
    return id;
}

std::vector<std::string> Locale::preferredLanguages()
{
    // A non-empty override replaces the locale entirely.
    if (!g_override.empty())
        return {g_override};
    // The first set, non-empty variable decides even when it names no language ("C" gives "en");
    // later ones are not read.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string id = identifierFromPosixLocale(value);
            return {id.empty() ? std::string("en") : id};
        }
    }
    return {"en"};
}

void Locale::overridePreferredLanguage(const std::string& identifier)
{
    g_override = identifier;
}

}  // namespace host
