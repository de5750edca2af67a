// JQHandleDataBase: the kit's statements over JQDataBase.
#include "kits/channel/JQHandleDataBase.h"

#include "host/Clock.h"
#include "kits/channel/DESUtils.h"

#include <time.h>
#include <unistd.h>

namespace {

// True when the result has a first row with at least one column. The update-or-insert methods
// below use it to choose between updating and inserting.
bool hasFirstRow(const JQDataBase::Rows& rows)
{
    return !rows.empty() && !rows.front().empty();
}

// Gives the column's text, or empty when the row has no such column, so a missing column reads
// like an empty value.
std::string valueOf(const JQDataBase::Row& row, const char* key)
{
    const auto found = row.find(key);
    return found == row.end() ? std::string() : found->second;
}

// initDataBase runs these statements in order on a fresh file. Apart from the message table's _id,
// no column is a key or unique. Keeping one row per name therefore rests on the update-or-insert
// methods.
const char* const kSchema[] = {
    "CREATE TABLE jq_user_table ( user_name varchar(100), token varchar(100) , insertDate date);",
    "CREATE TABLE jq_message_table (_id INTEGER PRIMARY KEY AUTOINCREMENT, passportid varchar(100), msg_id "
    "varchar(100), date varchar(100));",
    "CREATE TABLE jq_userfirst_table ( user_name varchar(100), token varchar(100));",
    "CREATE TABLE jq_sub_table ( user_name varchar(100), sub_name varchar(100),sub_password varchar(100),sub_guid "
    "varchar(100),isgameid varchar(100));",
    "CREATE TABLE jq_gamepwd_table ( user_name varchar(100), sub_name varchar(100),sub_password "
    "varchar(100),sub_guid varchar(100));",
    "CREATE TABLE jq_databasever_table ( send_dataver varchar(100));",
};

} // namespace

// An existing file is kept only when its first version row equals kJQSDKVersion. An empty version
// result counts as a mismatch. Otherwise the file is deleted and every table is created again. A
// missing file goes straight to creation.
void JQHandleDataBase::initDataBase()
{
    const std::string path = JQDataBase::databasePath();
    if (access(path.c_str(), F_OK) == 0) {
        const Rows version = JQDataBase::querryTableByCallBack("select * from jq_databasever_table;");
        if (!version.empty() && valueOf(version.front(), "send_dataver") == kJQSDKVersion)
            return;
        // The "-journal" file beside the database is deleted too, so nothing of the old file
        // remains next to the new one.
        unlink(path.c_str());
        unlink((path + "-journal").c_str());
    }
    for (const char* statement : kSchema)
        JQDataBase::createTable(statement);
    // The next start compares this row against kJQSDKVersion. The results of the create statements
    // are not checked before it is written.
    JQDataBase::executeSQL("insert into jq_databasever_table (send_dataver) values (?);", {kJQSDKVersion});
}

JQHandleDataBase::Rows JQHandleDataBase::getUserList()
{
    // insertDate holds timeStamp text. Its fixed, zero-padded form makes text order the same as
    // time order, so "desc" puts the newest first.
    return JQDataBase::querryTableByCallBack("select * from jq_user_table order by insertDate desc;");
}

void JQHandleDataBase::insertUserList(const std::vector<std::string>& names)
{
    // Each name gets its own stamp and no token. Names are inserted without checking, so a name
    // that is already there appears twice.
    for (const std::string& name : names)
        JQDataBase::executeSQL("insert into jq_user_table (user_name,insertDate) values (?,?);", {name, timeStamp()});
}

void JQHandleDataBase::updateUser(const JQDataBase::Row& user)
{
    const std::string name = valueOf(user, "user_name");
    const std::string token = valueOf(user, "token");
    // Looks the name up first. The update rewrites every row with that name, and the insert
    // happens only when there is none.
    if (hasFirstRow(getUserByName(name)))
        JQDataBase::executeSQL("update jq_user_table set token=?,insertDate=? where user_name=?;",
                               {token, timeStamp(), name});
    else
        JQDataBase::executeSQL("insert into jq_user_table (user_name,token,insertDate) values (?,?,?);",
                               {name, token, timeStamp()});
}

JQHandleDataBase::Rows JQHandleDataBase::getUserByName(const std::string& name)
{
    return JQDataBase::querryTableByCallBack("select * from jq_user_table where user_name=?;", {name});
}

std::optional<std::string> JQHandleDataBase::getUserTokenByName(const std::string& name)
{
    // An empty name returns none without running a query.
    if (name.empty())
        return std::nullopt;
    const Rows rows = getUserByName(name);
    if (rows.empty())
        return std::nullopt;
    // When several rows share the name, the first row returned decides the token.
    const auto token = rows.front().find("token");
    if (token == rows.front().end())
        return std::nullopt;
    return token->second;
}

bool JQHandleDataBase::addFirstTable(const std::string& name, const std::string& token)
{
    // Clears the table before inserting, which keeps a single last-login row. If the delete fails,
    // `&&` skips the insert and false is returned.
    return deleteFirstTable() &&
           JQDataBase::executeSQL("insert into jq_userfirst_table (user_name,token) values (?,?);", {name, token});
}

JQHandleDataBase::Rows JQHandleDataBase::getFirstUser()
{
    return JQDataBase::querryTableByCallBack("select * from jq_userfirst_table;");
}

bool JQHandleDataBase::deleteFirstTable()
{
    return JQDataBase::executeSQL("Delete from jq_userfirst_table;");
}

void JQHandleDataBase::deleteUserByname(const std::string& name)
{
    // Removes the name from the last-login table as well as from the remembered list.
    JQDataBase::executeSQL("Delete from jq_userfirst_table where user_name = ?;", {name});
    JQDataBase::executeSQL("Delete from jq_user_table where user_name = ?;", {name});
}

JQHandleDataBase::Rows JQHandleDataBase::getSubNOByName(const std::string& name)
{
    return JQDataBase::querryTableByCallBack("select * from jq_sub_table where user_name=?;", {name});
}

void JQHandleDataBase::updateSubTableWithPwd(const std::string& password, const std::string& name,
                                             const std::string& subName, const std::string& subGuid,
                                             const std::string& isGame)
{
    // Rows are keyed by user_name alone, so a passport has one sub-account row. The update also
    // replaces its sub_name, guid and isgameid.
    if (hasFirstRow(getSubNOByName(name)))
        JQDataBase::executeSQL(
            "update jq_sub_table set sub_password=?,sub_name=?,sub_guid=?,isgameid=? where user_name=?;",
            {password, subName, subGuid, isGame, name});
    else
        JQDataBase::executeSQL(
            "insert into jq_sub_table (user_name,sub_name,sub_password,sub_guid,isgameid) values (?,?,?,?,?);",
            {name, subName, password, subGuid, isGame});
}

void JQHandleDataBase::deleteSubTableWithName(const std::string& name)
{
    JQDataBase::executeSQL("Delete from jq_sub_table where user_name = ?;", {name});
}

JQHandleDataBase::Rows JQHandleDataBase::getGamePwdByName(const std::string& name, const std::string& subGuid)
{
    return JQDataBase::querryTableByCallBack("select * from jq_gamepwd_table where user_name=? and sub_guid=?;",
                                             {name, subGuid});
}

void JQHandleDataBase::updateGamePwdWithPwd(const std::string& password, const std::string& name,
                                            const std::string& subName, const std::string& subGuid)
{
    // Rows are keyed by passport name plus sub_guid, so one passport can keep a password for each
    // sub-account guid.
    if (hasFirstRow(getGamePwdByName(name, subGuid)))
        JQDataBase::executeSQL(
            "update jq_gamepwd_table set sub_password=?,sub_name=? where user_name=? and sub_guid=?;",
            {password, subName, name, subGuid});
    else
        JQDataBase::executeSQL(
            "insert into jq_gamepwd_table (user_name,sub_name,sub_password,sub_guid) values (?,?,?,?);",
            {name, subName, password, subGuid});
}

void JQHandleDataBase::deleteGamePwdWithName(const std::string& name, const std::string& subGuid)
{
    JQDataBase::executeSQL("Delete from jq_gamepwd_table where user_name = ? and sub_guid=?;", {name, subGuid});
}

JQHandleDataBase::Rows JQHandleDataBase::getMessageWithPassportid(const std::string& passportId,
                                                                  const std::string& messageId)
{
    return JQDataBase::querryTableByCallBack("select * from jq_message_table where passportid = ? and msg_id = ?;",
                                             {passportId, messageId});
}

bool JQHandleDataBase::addMessageWithPassportid(const std::string& passportId, const std::string& messageId,
                                                const std::string& date)
{
    // Inserts without checking. getMessageWithPassportid shows whether the pair is already
    // recorded.
    return JQDataBase::executeSQL("insert into jq_message_table (passportid,msg_id,date) values (?,?,?);",
                                  {passportId, messageId, date});
}

bool JQHandleDataBase::updateMessageWithPassportid(const std::string& passportId, const std::string& messageId,
                                                   const std::string& date)
{
    return JQDataBase::executeSQL("update jq_message_table set date=? where passportid=? and msg_id=?;",
                                  {date, passportId, messageId});
}

std::string JQHandleDataBase::timeStamp()
{
    // The clock's seconds are cut to whole seconds. If localtime_r fails, the zero-filled tm is
    // formatted instead.
    const time_t seconds = static_cast<time_t>(host::Clock::now().seconds);
    struct tm local
    {
    };
    localtime_r(&seconds, &local);
    char text[32];
    // The 19 characters of the format plus the terminator fit in the 32-byte buffer.
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
