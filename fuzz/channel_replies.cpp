// Fuzz target: the channel services' replies as the kit reads them: the account reply
// envelope and its login data, the update check's reply, the system message reply with its
// repeat bookkeeping, and the provisioning profile's embedded list.
#include "kits/channel/JQHandleDataBase.h"
#include "kits/channel/JQMessageHandle.h"
#include "kits/channel/JQMobileProvision.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/channel/JQUpdateHandle.h"
#include "kits/channel/JQUserHandle.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool rooted = [] {
        setenv("ENGINE_USER_ROOT", testsupport::scratchFolder().c_str(), 1);
        JQHandleDataBase::initDataBase();
        return true;
    }();
    (void)rooted;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    JQMobileProvision::extract(bytes);
    const auto document = JQReplyReader::parse(bytes, "channel kit", "fuzzed reply");
    if (!document)
        return 0;
    const rapidjson::Value* root = document.get();
    JQReplyReader::integer(root, "code");
    JQReplyReader::text(root, "msg");
    const rapidjson::Value* replyData = JQReplyReader::object(root, "data");
    JQUserHandle::makeSubArray(JQReplyReader::array(replyData, "sub_guid_list"));
    JQUserHandle::saveMsgWithType(1, *document);
    JQUpdateHandle::checkUpdate(root, false);
    JQMessageHandle::checkValueMap(root);
    return 0;
}
