// Fuzz target: the publisher services' replies as the kit reads them: the reply protocol, the
// user, generic and version records, the reply written out as text, the attribution reply's
// calls, the query and address readers, and the log's masking of secrets in reply text.
#include "kits/publisher/DUVedoroza.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool rooted = [] {
        setenv("ENGINE_USER_ROOT", testsupport::scratchFolder().c_str(), 1);
        return true;
    }();
    (void)rooted;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    DUVedoroza& kit = DUVedoroza::sharedInstance();
    const ZRReply reply = kit.requestHandler(bytes, "fuzzed request", true);
    ZREntity::entityWithDictionary(reply.get())->isValid();
    ZRDataEntity::entityWithDictionary(reply.get());
    ZRVersionEntity::entityWithDictionary(reply.get());
    if (reply)
        ZRUtils::stringOutputForDictionary(*reply);
    DUVedoroza::attributionCalls(bytes);
    ZRUtils::decodeURL(bytes);
    ZRUtils::getParamValueFromUrl(bytes, "sso");
    ZRUtils::redacted(bytes);
    return 0;
}
