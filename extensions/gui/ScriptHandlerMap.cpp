// Lua handler ids per key (see the header).
#include "extensions/gui/ScriptHandlerMap.h"

#include "engine/runtime/CCScriptSupport.h"

namespace engine {
namespace extension {

void releaseScriptHandler(int handler)
{
    if (handler == 0)
        return;
    // With no script engine installed, the id is simply dropped.
    if (CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine())
        engine->releaseHandler(handler);
}

void ScriptHandlerMap::set(int key, int handler)
{
    // operator[] inserts 0 for a new key, so the first set releases nothing.
    int& slot = m_handlers[key];
    // Setting the same id again must not release it, or the slot would keep an id the engine has
    // already freed.
    if (slot != handler)
        releaseScriptHandler(slot);
    slot = handler;
}

void ScriptHandlerMap::remove(int key)
{
    auto found = m_handlers.find(key);
    if (found == m_handlers.end())
        return;
    const int handler = found->second;
    // Erased before the release, so the map no longer holds the id while the engine releases it.
    m_handlers.erase(found);
    releaseScriptHandler(handler);
}

int ScriptHandlerMap::get(int key) const
{
    auto found = m_handlers.find(key);
    return found == m_handlers.end() ? 0 : found->second;
}

void ScriptHandlerMap::clear()
{
    std::map<int, int> handlers;
    handlers.swap(m_handlers); // a released handler's owner may look again meanwhile
    for (const auto& entry : handlers)
        releaseScriptHandler(entry.second);
}

} // namespace extension
} // namespace engine
