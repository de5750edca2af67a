// The user centre's local checks of what the player typed: user names, passwords and
// invitation codes. Each answers the message to show on the field, or none when the text
// passes. Lengths count UTF-16 units, as the platform's text fields do.
#pragma once

#include <optional>
#include <string>

std::optional<std::string> checkName(const std::string& name);
std::optional<std::string> checkPwd(const std::string& password);
// The invitation code of a registration: a letter or digit, then letters, digits or
// underscores, 32 units at most.
std::optional<std::string> checkInviteCode(const std::string& code);
// The text from the UTF-16 unit `from` on; empty when the text is shorter.
std::string utf16Tail(const std::string& text, size_t from);
size_t utf16Length(const std::string& text);
