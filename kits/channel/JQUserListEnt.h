// One remembered account of the login view's lists: a passport with its stored token, or a
// game account with its password.
#pragma once

#include <string>

struct JQUserListEnt
{
    std::string userName;
    std::string token;

    bool operator==(const JQUserListEnt& other) const { return userName == other.userName && token == other.token; }
};
