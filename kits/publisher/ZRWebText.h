// Texts of the kit's web pages: percent escapes (escaping what an address cannot hold before a
// page is loaded, removing them from what the pages send back), the login page's "js-oc"
// commands, and page origins.
#pragma once

#include <optional>
#include <string>

namespace ZRWebText {

// The text with spaces, controls, bytes above ASCII and the characters "\"<>\\^`{|}"
// escaped as %XX; everything else, "%" included, as it stands.
std::string escapedForURL(const std::string& text);
// The text with each %XX replaced by its byte; a "%" not followed by two hexadecimal digits
// stays as it is. None when the result is not valid UTF-8.
std::optional<std::string> percentDecoded(const std::string& text);

// The origin of an http or https address: "<scheme>://<host>:<port>" in lower case, the port
// filled in from the scheme when not given; empty for any other address.
std::string origin(const std::string& url);

// A command of the login page: an address "js-oc:<command>:<payload>".
struct BridgeCommand
{
    std::string command;
    // Everything after "js-oc:<command>:", with its percent escapes removed; empty when the
    // address has no such part or the payload is not valid UTF-8 once unescaped.
    std::string payload;
};
constexpr const char* kBridgeScheme = "js-oc";
// The command an (already unescaped) address carries; none for any address whose text before
// the first ":" is not "js-oc" or that has no ":".
std::optional<BridgeCommand> bridgeCommand(const std::string& address);

} // namespace ZRWebText
