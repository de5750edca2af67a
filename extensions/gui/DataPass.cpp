// Passes of views that ask for their data (see DataPass.h).
#include "extensions/gui/DataPass.h"

#include "engine/base/CCLog.h"

namespace engine {
namespace extension {

DataPass::Scope::Scope(DataPass& pass, CCObject* view) : m_view(view), m_pass(pass)
{
    // Only the outermost scope, moving the depth from 0 to 1, begins a new pass. It bumps the pass
    // number and rearms the once-per-pass refusal log.
    if (m_pass.m_depth++ == 0) {
        ++m_pass.m_number;
        m_pass.m_refusalLogged = false;
    }
}

DataPass::Scope::~Scope()
{
    --m_pass.m_depth;
}

bool DataPass::mayReload(const char* view, const char* operation)
{
    // Outside a pass every reload is allowed.
    if (!running())
        return true;
    if (!m_refusalLogged) {
        m_refusalLogged = true;
        CCLogError("%s: %s refused: called while the view asks for its data, from one of its own handlers", view,
                   operation);
    }
    return false;
}

} // namespace extension
} // namespace engine
