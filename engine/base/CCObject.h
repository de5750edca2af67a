// CCObject, the reference-counted base of every engine object, and the copying interface
// (CCCopying with its zone record CCCopyZone).
//
// Ownership: a new object has one reference, owned by its constructor's caller; retain takes
// another, release gives one back and deletes the object at zero; autorelease hands the
// caller's reference to the current autorelease pool, which gives it back when cleared.
#pragma once

#include <cstdint>

namespace engine {

class CCObject;
class CCDataVisitor;

// Carries an already constructed object that a layered copyInto writes its fields into.
// Owns nothing.
class CCCopyZone
{
  public:
    explicit CCCopyZone(CCObject* object = nullptr) : m_pCopyObject(object) {}
    CCObject* m_pCopyObject;
};

class CCCopying
{
  public:
    virtual ~CCCopying() {}
    // Returns a copy owned by the caller (one reference, not autoreleased), or null.
    virtual CCObject* copyInto(CCCopyZone* zone);
};

class CCObject : public CCCopying
{
  public:
    CCObject();
    ~CCObject() override;

    // Identity of the object for the process' lifetime; the first object gets 1.
    unsigned int m_uID;
    // 0 until the script side first receives the object, then its m_uID. The script engine
    // writes it through its address.
    int m_nScriptID;

    CCObject* copyInto(CCCopyZone* zone) override;
    virtual bool isEqual(const CCObject* object);
    virtual void receiveVisitor(CCDataVisitor& visitor);
    virtual void update(float dt);

    void retain();
    // Deletes the object when the last reference goes; does nothing at a count of 0. When the
    // last reference goes inside another object's destructor on this thread, the object is
    // destroyed right after that destructor instead of inside it, in the same order (see
    // CCObject.cpp), still before the outermost release returns.
    void release();
    CCObject* autorelease();
    // copyInto with no zone: a new object owned by the caller, or null.
    CCObject* copy();

    bool isSingleReference() const { return m_uReference == 1; }
    unsigned int retainCount() const { return m_uReference; }
    unsigned int getUniqueId() const { return m_uID; }
    int getScriptId() const { return m_nScriptID; }

    CCObject(const CCObject&) = delete;
    CCObject& operator=(const CCObject&) = delete;

  protected:
    unsigned int m_uReference;
    // How many times the object is currently listed in autorelease pools.
    unsigned int m_uAutoReleaseCount;

    friend class CCAutoreleasePool;

  private:
    // Destroys the object whose last reference just went outside any destruction, then what
    // its destruction queued (see release).
    void destroyReleased();
};

// Destroys now what the destruction under way on this thread has let go so far (release
// queues it until that destructor returns), for a destructor that must see what it let go
// destroyed before it goes on. Nothing outside a destruction.
void ccFinishPendingDestructions();
// Whether a destruction is under way on this thread.
bool ccDestructionUnderWay();

// The engine's version text, "2.2.1".
const char* ccEngineVersion();

} // namespace engine
