// Lua handler ids kept per key (a control event, a view's event type): an id that is
// replaced, removed or left at destruction is released with the script engine.
#pragma once

#include <map>

namespace engine {
namespace extension {

// Releases one Lua handler id with the installed script engine (nothing for 0).
void releaseScriptHandler(int handler);

class ScriptHandlerMap
{
  public:
    ScriptHandlerMap() = default;
    ~ScriptHandlerMap() { clear(); }
    ScriptHandlerMap(const ScriptHandlerMap&) = delete;
    ScriptHandlerMap& operator=(const ScriptHandlerMap&) = delete;

    void set(int key, int handler);
    void remove(int key);
    // The id under the key, 0 when none.
    int get(int key) const;
    void clear();

  private:
    std::map<int, int> m_handlers;
};

} // namespace extension
} // namespace engine
