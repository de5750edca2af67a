// The channel kit's database: the version rule, upserts, order by time, rows without tokens,
// forgetting a passport, quoting and injection texts, and the file's privacy.
#include "tests/channel/ChannelTestSupport.h"

#include "host/Clock.h"
#include "kits/channel/JQDataBase.h"
#include "kits/channel/JQHandleDataBase.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

namespace {

using Rows = JQDataBase::Rows;

// Pins TZ and a manual clock so insertDate text is the same on every host, and puts TZ back
// afterwards.
class DataBaseTest : public channeltest::KitTest
{
  protected:
    void SetUp() override
    {
        KitTest::SetUp();
        const char* tz = getenv("TZ");
        // m_hadTz tells an unset TZ apart from an empty one, as KitTest does for the user root.
        m_hadTz = tz != nullptr;
        m_tz = tz ? tz : "";
        setenv("TZ", "CST-8", 1); // a fixed zone eight hours east of UTC
        // tzset makes the C library reread TZ; without it local time could stay in the old zone.
        tzset();
        host::Clock::useManual(1700000000LL * 1000000); // 2023-11-14 22:13:20 UTC
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_tz.c_str(), 1);
        else
            unsetenv("TZ");
        // Called again after restoring, so later tests see the host's zone.
        tzset();
        KitTest::TearDown();
    }

    static std::vector<std::string> names(const Rows& rows)
    {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row.count("user_name") ? row.at("user_name") : "<none>");
        return out;
    }
    static std::string version()
    {
        const Rows rows = JQDataBase::querryTableByCallBack("select * from jq_databasever_table;");
        std::string text;
        // Joins every row's send_dataver with commas, so a doubled row shows as two versions and
        // an empty table as "".
        for (const auto& row : rows)
            text += (text.empty() ? "" : ",") + row.at("send_dataver");
        return text;
    }

  private:
    bool m_hadTz = false;
    std::string m_tz;
};

TEST_F(DataBaseTest, VersionRuleKeepsTheCurrentFileAndRecreatesAnyOther)
{
    // Each case starts with no file, builds the database, stores one user, spoils the version,
    // then initialises again; only the untouched file keeps the user, and every other case is
    // rebuilt with the current version and no users.
    const struct
    {
        const char* name;
        std::vector<std::string> setUp;
        bool kept;
    } cases[] = {
        {"current", {}, true},
        {"older", {"update jq_databasever_table set send_dataver='1.7.0';"}, false},
        {"no version row", {"delete from jq_databasever_table;"}, false},
        {"no version table", {"drop table jq_databasever_table;"}, false},
    };
    for (const auto& c : cases) {
        unlink(JQDataBase::databasePath().c_str());
        JQHandleDataBase::initDataBase();
        JQHandleDataBase::updateUser({{"user_name", "kept"}, {"token", "t"}});
        for (const std::string& sql : c.setUp)
            ASSERT_TRUE(JQDataBase::executeSQL(sql)) << sql;
        // Stderr is captured and dropped, so whatever the rebuild logs stays out of the test
        // output.
        testing::internal::CaptureStderr();
        JQHandleDataBase::initDataBase();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(version(), "1.7.3") << c.name;
        EXPECT_EQ(JQHandleDataBase::getUserList().size(), c.kept ? 1u : 0u) << c.name;
    }
    // A file that is no database at all is replaced too.
    channeltest::writeFile(JQDataBase::databasePath(), std::string(4096, 'x'));
    testing::internal::CaptureStderr();
    JQHandleDataBase::initDataBase();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(version(), "1.7.3");
    struct stat info
    {
    };
    ASSERT_EQ(stat(JQDataBase::databasePath().c_str(), &info), 0);
    // Mode 0600: the file is readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DataBaseTest, RememberedPassportsAreUpsertedAndListedNewestFirst)
{
    JQHandleDataBase::initDataBase();
    JQHandleDataBase::updateUser({{"user_name", "alice"}, {"token", "t1"}});
    host::Clock::advanceSeconds(60);
    JQHandleDataBase::updateUser({{"user_name", "bob"}, {"token", "t2"}});
    host::Clock::advanceSeconds(60);
    // The same name updates in place: alice gets token t3 and the newer time and moves ahead of
    // bob. Her row is 120 seconds after the start, bob's 60, both shown in the fixed zone.
    JQHandleDataBase::updateUser({{"user_name", "alice"}, {"token", "t3"}});
    const Rows rows = JQHandleDataBase::getUserList();
    EXPECT_EQ(names(rows), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(rows[0].at("token"), "t3");
    EXPECT_EQ(rows[0].at("insertDate"), "2023-11-15 06:15:20");
    EXPECT_EQ(rows[1].at("insertDate"), "2023-11-15 06:14:20");
    EXPECT_EQ(JQHandleDataBase::getUserTokenByName("alice"), "t3");

    ASSERT_TRUE(JQHandleDataBase::addFirstTable("bob", "t2"));
    // The first table holds one row: adding alice after bob leaves only alice.
    ASSERT_TRUE(JQHandleDataBase::addFirstTable("alice", "t3"));
    EXPECT_EQ(names(JQHandleDataBase::getFirstUser()), (std::vector<std::string>{"alice"}));
}

TEST_F(DataBaseTest, NamesFromTheDeviceListHaveNoToken)
{
    JQHandleDataBase::initDataBase();
    JQHandleDataBase::insertUserList({"carol", "dave"});
    const Rows rows = JQHandleDataBase::getUserByName("carol");
    ASSERT_EQ(rows.size(), 1u);
    // Names from the device list are stored without a token, so their row has no token key at all.
    EXPECT_EQ(rows[0].count("token"), 0u) << "a NULL column is left out";
    // An absent token, an empty name and an unknown name all give nullopt.
    EXPECT_EQ(JQHandleDataBase::getUserTokenByName("carol"), std::nullopt);
    EXPECT_EQ(JQHandleDataBase::getUserTokenByName(""), std::nullopt);
    EXPECT_EQ(JQHandleDataBase::getUserTokenByName("nobody"), std::nullopt);
}

TEST_F(DataBaseTest, ForgettingAPassportKeepsItsSubAccountAndGamePasswords)
{
    JQHandleDataBase::initDataBase();
    JQHandleDataBase::updateUser({{"user_name", "erin"}, {"token", "t"}});
    JQHandleDataBase::addFirstTable("erin", "t");
    JQHandleDataBase::updateSubTableWithPwd("", "erin", "hero", "g1", "1");
    JQHandleDataBase::updateSubTableWithPwd("enc", "erin", "hero2", "g2", "0");
    JQHandleDataBase::updateGamePwdWithPwd("enc1", "erin", "hero", "g1");
    JQHandleDataBase::updateGamePwdWithPwd("enc2", "erin", "hero", "g1");
    // Forgetting erin empties the user and first tables; of the two sub rows only hero2, with
    // password "enc" and isgameid "0", is left, and the game password stays until its own delete.
    JQHandleDataBase::deleteUserByname("erin");

    EXPECT_TRUE(JQHandleDataBase::getUserByName("erin").empty());
    EXPECT_TRUE(JQHandleDataBase::getFirstUser().empty());
    const Rows sub = JQHandleDataBase::getSubNOByName("erin");
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].at("sub_name"), "hero2");
    EXPECT_EQ(sub[0].at("sub_password"), "enc");
    EXPECT_EQ(sub[0].at("isgameid"), "0");
    const Rows game = JQHandleDataBase::getGamePwdByName("erin", "g1");
    ASSERT_EQ(game.size(), 1u);
    // The second game password for the same name and guid replaced the first, so one row holds
    // enc2.
    EXPECT_EQ(game[0].at("sub_password"), "enc2");

    JQHandleDataBase::deleteSubTableWithName("erin");
    JQHandleDataBase::deleteGamePwdWithName("erin", "g1");
    EXPECT_TRUE(JQHandleDataBase::getSubNOByName("erin").empty());
    EXPECT_TRUE(JQHandleDataBase::getGamePwdByName("erin", "g1").empty());
}

TEST_F(DataBaseTest, QuotesAndStatementTextAreJustValues)
{
    JQHandleDataBase::initDataBase();
    for (const std::string& name :
         {std::string("o'brien"), std::string("x');DROP TABLE jq_user_table;--"), std::string("a' OR '1'='1")}) {
        // Quotes and statement text in a name are stored and read back as plain values.
        JQHandleDataBase::updateUser({{"user_name", name}, {"token", name + "-token"}});
        EXPECT_EQ(JQHandleDataBase::getUserTokenByName(name), name + "-token") << name;
    }
    EXPECT_EQ(JQHandleDataBase::getUserList().size(), 3u);
    // The lookup matches whole names only, so "a" finds none of the three.
    EXPECT_TRUE(JQHandleDataBase::getUserByName("a").empty());
}

TEST_F(DataBaseTest, MessageRecords)
{
    JQHandleDataBase::initDataBase();
    EXPECT_TRUE(JQHandleDataBase::addMessageWithPassportid("p1", "m1", "2023-11-15"));
    // Updating the same passport and message replaces the date and keeps _id 1.
    EXPECT_TRUE(JQHandleDataBase::updateMessageWithPassportid("p1", "m1", "2023-11-16"));
    const Rows rows = JQHandleDataBase::getMessageWithPassportid("p1", "m1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("date"), "2023-11-16");
    EXPECT_EQ(rows[0].at("_id"), "1");
    EXPECT_TRUE(JQHandleDataBase::getMessageWithPassportid("p1", "m2").empty());
}

TEST_F(DataBaseTest, FailuresAreReportedNotThrown)
{
    // No tables yet: changes answer NO, queries nothing, and the log names the query failure.
    testing::internal::CaptureStderr();
    // No tables exist yet, so changes return false and reads return nothing.
    EXPECT_FALSE(JQHandleDataBase::deleteFirstTable());
    EXPECT_FALSE(JQHandleDataBase::addFirstTable("a", "b"));
    EXPECT_TRUE(JQHandleDataBase::getUserList().empty());
    // querryTable gives nullopt both when the query fails and, as below, when there are no rows;
    // only the log tells them apart.
    EXPECT_EQ(JQDataBase::querryTable("select * from jq_user_table;"), std::nullopt);
    // A malformed CREATE returns false and logs a creation failure.
    EXPECT_FALSE(JQDataBase::createTable("CREATE TABLE broken ("));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("查询出错:"), std::string::npos) << log;
    EXPECT_NE(log.find("创建数据表失败:"), std::string::npos) << log;

    JQHandleDataBase::initDataBase();
    EXPECT_EQ(JQDataBase::querryTable("select * from jq_user_table;"), std::nullopt) << "no rows";
    JQHandleDataBase::insertUserList({"f"});
    // Once a row exists, querryTable returns it.
    EXPECT_EQ(JQDataBase::querryTable("select * from jq_user_table;")->size(), 1u);
}

} // namespace
