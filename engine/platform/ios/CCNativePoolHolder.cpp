// The background-thread pool holder (nothing to allocate on this platform).
#include "engine/platform/ios/CCNativePoolHolder.h"

namespace engine {

void CCNativePoolHolder::createPool()
{
    m_hasPool = true;
}

CCNativePoolHolder::~CCNativePoolHolder()
{
    m_hasPool = false;
}

}  // namespace engine
