// Fuzz target: the channel kit's database file as found on disk: the version rule, then every
// query and a few changes on whatever the file holds.
#include "engine/platform/ios/CCFileUtilsIOS.h"
#include "kits/channel/JQDataBase.h"
#include "kits/channel/JQHandleDataBase.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool rooted = [] {
        setenv("ENGINE_USER_ROOT", testsupport::scratchFolder().c_str(), 1);
        return true;
    }();
    (void)rooted;
    const std::string path = JQDataBase::databasePath();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    JQHandleDataBase::initDataBase();
    JQHandleDataBase::getUserList();
    JQHandleDataBase::getUserTokenByName("a");
    JQHandleDataBase::getFirstUser();
    JQHandleDataBase::getSubNOByName("a");
    JQHandleDataBase::getGamePwdByName("a", "g1");
    JQHandleDataBase::getMessageWithPassportid("p", "m");
    JQHandleDataBase::updateUser({{"user_name", "a"}, {"token", "t2"}});
    JQHandleDataBase::updateSubTableWithPwd("", "a", "hero", "g1", "1");
    JQHandleDataBase::deleteUserByname("b");
    JQDataBase::querryTable("select * from jq_user_table;");
    return 0;
}
