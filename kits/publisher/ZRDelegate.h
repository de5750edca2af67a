// What the publisher kit tells its receiver. Every operation is optional: an unset one is not
// answered and the kit skips it. Codes are 0 for success; messages are the kit's or the
// server's. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kits/publisher/ZREntity.h"

class ZRDelegate
{
  public:
    using Ref = std::shared_ptr<ZRDelegate>;
    using EntityCallBack = std::function<void(int32_t code, const std::string& msg, const ZREntity::Ref& entity)>;

    EntityCallBack loginCallBack;
    EntityCallBack registCallBack;
    EntityCallBack autoRegistCallBack;
    EntityCallBack bindCallBack;
    EntityCallBack changePasswordCallBack;
    EntityCallBack thirdPartyLoginCallBack;
    // The servers text is none when the request brought nothing back.
    std::function<void(int32_t code, const std::string& msg, const std::optional<std::string>& servers)>
        getServerListCallBack;
    std::function<void(int32_t code, const std::string& msg)> initServerCallBack;
    std::function<void(int32_t code, const std::string& msg, const ZRVersionEntity::Ref& versionEntity)>
        checkVersionCallBack;
    std::function<void(int32_t code, const std::string& msg, const ZRDataEntity::Ref& dataEntity)>
        getAdShowCallBack;
    // The player closed the web login page.
    std::function<void()> morvikLoginViewCloseEvent;
};
