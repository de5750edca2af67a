// CCComponentContainer: the per-node holder of named components. Every node owns one; while
// it holds components, the node's per-frame update ticks each of them.
#pragma once

namespace engine {

class CCComponent;
class CCDictionary;
class CCNode;

class CCComponentContainer
{
  public:
    explicit CCComponentContainer(CCNode* owner);
    // Releases the dictionary without detaching (the node detaches everything first).
    virtual ~CCComponentContainer();

    // The component stored under the name, or null.
    virtual CCComponent* lookupComponent(const char* name);
    // False when a component of the same name is already held (or the component is null).
    // The first insertion registers the owner's frame update.
    virtual bool insertComponent(CCComponent* component);
    // False when nothing is stored under the whole name.
    virtual bool dropComponent(const char* name);
    // Detaches every component in insertion order, then unregisters the owner's update.
    virtual void dropAllComponents();
    // Passes the frame time to every component in insertion order.
    virtual void tickComponents(float dt);

    bool isEmpty() const;

    CCComponentContainer(const CCComponentContainer&) = delete;
    CCComponentContainer& operator=(const CCComponentContainer&) = delete;

  private:
    CCDictionary* m_pComponents = nullptr;
    CCNode* m_pOwner; // not retained: the owner owns this container
};

} // namespace engine
