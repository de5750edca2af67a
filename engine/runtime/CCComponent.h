// CCComponent: what a node's component container needs of a component: a name, an owner
// node, the per-frame update and the attach/detach hooks. The engine defines no concrete
// component; scripts or later code bring their own.
#pragma once

#include <string>

#include "engine/base/CCObject.h"

namespace engine {

class CCNode;

class CCComponent : public CCObject
{
  public:
    CCComponent() = default;
    ~CCComponent() override = default;

    virtual bool init();
    // Called once the container has stored the component under its name.
    virtual void onAttached();
    // Called before the container drops the component.
    virtual void onDetached();

    const char* componentName() const { return m_strName.c_str(); }
    void setComponentName(const char* name) { m_strName = name ? name : ""; }
    CCNode* ownerNode() const { return m_pOwner; }
    // The owner is not retained: it owns the container that holds the component.
    void setOwnerNode(CCNode* owner) { m_pOwner = owner; }

  protected:
    std::string m_strName;
    CCNode* m_pOwner = nullptr;
};

} // namespace engine
