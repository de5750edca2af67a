// The channel kit's records in its database: remembered passports and their tokens, the last
// passport to log in, each passport's sub-account, kept game passwords (stored encrypted by the
// caller) and when system messages were shown. Owns the schema and its version rule. Values
// are bound as parameters, never written into the statements.
#pragma once

#include "kits/channel/JQDataBase.h"

#include <optional>
#include <string>
#include <vector>

class JQHandleDataBase
{
  public:
    using Rows = JQDataBase::Rows;

    // Keeps a file whose version row is the kit's version; otherwise deletes it and creates
    // every table and the version row afresh.
    static void initDataBase();

    // Remembered passports, most recently updated first.
    static Rows getUserList();
    // Remembers names without tokens, stamped with the current time.
    static void insertUserList(const std::vector<std::string>& names);
    // Updates the token and time of the "user_name" of `user`, or adds it.
    static void updateUser(const JQDataBase::Row& user);
    static Rows getUserByName(const std::string& name);
    // None for an empty name, an unknown one, or one stored without a token.
    static std::optional<std::string> getUserTokenByName(const std::string& name);

    static bool addFirstTable(const std::string& name, const std::string& token);
    static Rows getFirstUser();
    static bool deleteFirstTable();
    // Forgets the passport (remembered and last-login rows); its sub-account and game-password
    // rows stay.
    static void deleteUserByname(const std::string& name);

    static Rows getSubNOByName(const std::string& name);
    static void updateSubTableWithPwd(const std::string& password, const std::string& name, const std::string& subName,
                                      const std::string& subGuid, const std::string& isGame);
    static void deleteSubTableWithName(const std::string& name);

    static Rows getGamePwdByName(const std::string& name, const std::string& subGuid);
    static void updateGamePwdWithPwd(const std::string& password, const std::string& name, const std::string& subName,
                                     const std::string& subGuid);
    static void deleteGamePwdWithName(const std::string& name, const std::string& subGuid);

    static Rows getMessageWithPassportid(const std::string& passportId, const std::string& messageId);
    static bool addMessageWithPassportid(const std::string& passportId, const std::string& messageId,
                                         const std::string& date);
    static bool updateMessageWithPassportid(const std::string& passportId, const std::string& messageId,
                                            const std::string& date);

    // The clock's current time as "yyyy-MM-dd HH:mm:ss" in the local time zone.
    static std::string timeStamp();
};
