// The local notification store: a small text file, one record per line, fields separated by
// tabs, with backslash escapes for tabs, line feeds and backslashes inside fields.
//   badge <n>
//   note <fire date> <badge> <time zone> <alert body> [<key> <value>]...
// Lines that do not parse are skipped, so a damaged file loses only what is damaged.
#include "host/LocalNotifications.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host {

namespace {

// The backslash is escaped too, so unescape can tell it from an escape; raw tabs and line feeds
// would split fields and records.
std::string escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A backslash takes the next character, mapping t, n and r back and any other, such as a second
// backslash, to itself; a backslash at the very end stays.
std::string unescape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Splits on raw tabs before unescaping, so escaped tabs stay inside their field. An empty line
// gives one empty field, so load may read fields[0]; a line ending in a tab gives an empty last
// field.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// strtoll on an empty text consumes nothing and leaves end on the terminator, which would read as
// 0; trailing text such as "12x" also fails.
bool parseInteger(const std::string& text, long long* out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    *out = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0';
}

bool parseNotification(const std::vector<std::string>& fields, LocalNotification* note)
{
    long long fireDate = 0, badge = 0;
    // Five fixed fields, then key-value pairs, so the count is odd and at least 5: 7 fields give
    // one pair, and 6 are rejected.
    if (fields.size() < 5 || fields.size() % 2 == 0 || !parseInteger(fields[1], &fireDate) ||
        !parseInteger(fields[2], &badge) || badge < INT32_MIN || badge > INT32_MAX)
        return false;
    note->fireDate = fireDate;
    note->badge = static_cast<int>(badge);
    note->timeZone = fields[3];
    note->alertBody = fields[4];
    for (size_t i = 5; i + 1 < fields.size(); i += 2)
        note->userInfo.emplace_back(fields[i], fields[i + 1]);
    return true;
}

} // namespace

std::string LocalNotification::userInfoValue(const std::string& key) const
{
    for (const auto& entry : userInfo) {
        if (entry.first == key)
            return entry.second;
    }
    return std::string();
}

LocalNotificationStore::LocalNotificationStore(std::string path, int64_t now) : m_path(std::move(path))
{
    load(now);
}

// A missing file reads as no lines, giving an empty store with badge 0. Records apply in file
// order, so a later badge line or due note overwrites the badge; due notes are dropped and the
// file rewritten so they are not delivered twice.
void LocalNotificationStore::load(int64_t now)
{
    std::ifstream in(m_path);
    std::string line;
    bool delivered = false;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = splitFields(line);
        long long badge = 0;
        LocalNotification note;
        if (fields.size() == 2 && fields[0] == "badge" && parseInteger(fields[1], &badge) && badge >= INT32_MIN &&
            badge <= INT32_MAX) {
            m_badge = static_cast<int>(badge);
        } else if (fields[0] == "note" && parseNotification(fields, &note)) {
            if (note.fireDate > now) {
                m_scheduled.push_back(std::move(note));
            } else {
                m_badge = note.badge;
                delivered = true;
            }
        }
    }
    if (delivered)
        save();
}

// Written to a temporary file and renamed over the store, so a crash mid-write leaves the
// previous store intact.
bool LocalNotificationStore::save() const
{
    const std::string temporary = m_path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "badge\t" << m_badge << '\n';
        for (const auto& note : m_scheduled) {
            out << "note\t" << note.fireDate << '\t' << note.badge << '\t' << escape(note.timeZone) << '\t'
                << escape(note.alertBody);
            for (const auto& entry : note.userInfo)
                out << '\t' << escape(entry.first) << '\t' << escape(entry.second);
            out << '\n';
        }
        out.flush();
        // A failed write returns before rename, so the old store stays and the temporary is left
        // behind.
        if (!out)
            return false;
    }
    return std::rename(temporary.c_str(), m_path.c_str()) == 0;
}

bool LocalNotificationStore::schedule(const LocalNotification& notification)
{
    m_scheduled.push_back(notification);
    return save();
}

// Keeps the rejected notes in order; the file is written only when something went, and the count
// does not say whether that write succeeded.
int LocalNotificationStore::cancelIf(const std::function<bool(const LocalNotification&)>& test)
{
    const size_t before = m_scheduled.size();
    std::vector<LocalNotification> kept;
    for (auto& note : m_scheduled) {
        if (!test(note))
            kept.push_back(std::move(note));
    }
    m_scheduled.swap(kept);
    const int removed = static_cast<int>(before - m_scheduled.size());
    if (removed > 0)
        save();
    return removed;
}

bool LocalNotificationStore::cancelAll()
{
    m_scheduled.clear();
    return save();
}

bool LocalNotificationStore::setBadgeNumber(int badge)
{
    m_badge = badge;
    return save();
}

// A leading ':' is dropped and an empty TZ counts as unset; then the first line of /etc/timezone
// is used, then "UTC".
std::string defaultTimeZoneName()
{
    if (const char* tz = std::getenv("TZ")) {
        if (*tz)
            return *tz == ':' ? std::string(tz + 1) : std::string(tz);
    }
    std::ifstream in("/etc/timezone");
    std::string name;
    if (std::getline(in, name) && !name.empty())
        return name;
    return "UTC";
}

} // namespace host
