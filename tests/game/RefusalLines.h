// The TCP client's refusal lines read back from a log: how many refused messages they account
// for, so a test can check that none went unreported.
#pragma once

#include <regex>
#include <string>

namespace testsupport {

struct LoggedRefusals
{
    size_t count = 0;        // "message T/C refused" counts one, "N more message(s) refused" N
    std::string misnumbered; // counts whose noun disagrees with them ("1 more messages", "(1 messages,")
};

inline LoggedRefusals loggedRefusals(const std::string& log)
{
    static const std::regex refusal(R"(message -?\d+/-?\d+ refused|(\d+) more (messages?) refused)");
    static const std::regex queued(R"(\((\d+) (messages?), )");
    LoggedRefusals found;
    auto agree = [&](const std::smatch& match) {
        const size_t count = std::stoul(match[1].str());
        if ((count == 1) != (match[2].str() == "message"))
            found.misnumbered += match.str() + "\n";
        return count;
    };
    for (std::sregex_iterator at(log.begin(), log.end(), refusal), end; at != end; ++at)
        found.count += (*at)[1].matched ? agree(*at) : 1;
    for (std::sregex_iterator at(log.begin(), log.end(), queued), end; at != end; ++at)
        agree(*at);
    return found;
}

} // namespace testsupport
