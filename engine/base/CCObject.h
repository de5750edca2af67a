// CCObject, the reference-counted base of every engine object, and the copying interface
// (CCCopying with its zone record CCCopyZone).
//
// Ownership: a new object has one reference, owned by its constructor's caller; retain takes
// another, release gives one back and deletes the object at zero; autorelease hands the
// caller's reference to the current autorelease pool, which gives it back when cleared.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class CCObject;
class CCDataVisitor;
class ccWeakLink;

// Why scripts lose an object: the script engine keeps it with the dropped binding, and the
// error a script gets for using the object afterwards names it.
enum class ccDropCause {
    LetGo,      // its last holder let go of it: a removal, a release, the end of what used it
    WithHolder, // it went with the object that held it: its parent, container or owner
    FrameEnded, // nothing took it before its frame ended (the autorelease pool let go of it)
};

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

// Receives the objects another one holds references on (see CCObject::visitHeldObjects).
class CCHeldObjectVisitor
{
  public:
    // Called once a reference; null is passed over by the callers' convenience.
    virtual void visitHeld(CCObject* object) = 0;

  protected:
    ~CCHeldObjectVisitor() = default;
};

class CCObject : public CCCopying
{
  public:
    CCObject();
    ~CCObject() override;

    // Identity of the object for the process' lifetime; the first object gets 1.
    unsigned int m_uID;
    // 0 until the script side first receives the object, then its m_uID; -1 once scripts let
    // go of it and it waits to be deleted. The script engine writes it through its address.
    int m_nScriptID;

    CCObject* copyInto(CCCopyZone* zone) override;
    virtual bool isEqual(const CCObject* object);
    virtual void receiveVisitor(CCDataVisitor& visitor);
    virtual void update(float dt);
    // Hands `visitor` each object this one holds a reference on that scripts may meet (a
    // container's elements, a node's children, user object and linked parts, a composite
    // action's parts). When scripts let go of this object, what only it holds is destroyed for
    // scripts with it, as deleting it at once would have destroyed it.
    virtual void visitHeldObjects(CCHeldObjectVisitor& visitor);

    void retain();
    // Deletes the object when the last reference goes; does nothing at a count of 0. When the
    // last reference goes inside another object's destructor on this thread, the object is
    // destroyed right after that destructor instead of inside it, in the same order (see
    // CCObject.cpp), still before the outermost release returns. When it goes while script
    // code runs, the object is destroyed for scripts at once and deleted at the next
    // ccDestroyObjectsScriptsReleased (see ccScriptCodeScope), unless it is the scripts' own:
    // no engine method can be working on that one, so it is deleted at once.
    void release();
    CCObject* autorelease();
    // copyInto with no zone: a new object owned by the caller, or null.
    CCObject* copy();

    bool isSingleReference() const { return m_uReference == 1; }
    // Whether scripts let go of the object's last reference and it waits to be deleted;
    // scripts are handed it as a destroyed object meanwhile.
    bool isDestroyedForScripts() const { return m_nScriptID == kDestroyedForScripts; }
    unsigned int retainCount() const { return m_uReference; }
    unsigned int getUniqueId() const { return m_uID; }
    int getScriptId() const { return m_nScriptID; }

    // Whether the object is the scripts' own: a script's constructor or factory made it and no
    // engine code has been handed it since. An engine method works on what it is handed or
    // reaches through engine structures, and an object gets into those by being handed; so
    // none can be working on this one when a script lets go of its last reference. (A maker
    // that lists what it makes where the engine may run script code while working on it must
    // not hand it to scripts as their own.)
    bool isScriptsOwn() const { return m_bScriptsOwn; }
    // For the binding that hands scripts the object a constructor or factory just made.
    void markScriptsOwn() { m_bScriptsOwn = true; }
    // For every binding that hands the object to engine code (as the receiver or an argument of
    // a call, a handler's result), and for the engine handing it to scripts.
    void shareWithEngine() { m_bScriptsOwn = false; }

    CCObject(const CCObject&) = delete;
    CCObject& operator=(const CCObject&) = delete;

  protected:
    unsigned int m_uReference;
    // How many times the object is currently listed in autorelease pools.
    unsigned int m_uAutoReleaseCount : 31;
    // See isScriptsOwn; it shares the pool count's word, so that objects keep their size.
    unsigned int m_bScriptsOwn : 1;

    friend class CCAutoreleasePool;

  private:
    static constexpr int kDestroyedForScripts = -1;

    // The weak links to this object (see ccWeakRef.h), cleared as it is deleted.
    ccWeakLink* m_pWeakLinks = nullptr;
    void clearWeakLinks();
    // Deletes an object whose last reference went: its weak links are cleared first, so that
    // nothing its subclasses' destructors run finds it through them half destroyed.
    static void deleteReleased(CCObject* object);

    // Destroys the object whose last reference just went outside any destruction, then what
    // its destruction queued (see release).
    void destroyReleased();
    // The last reference went under script code: the object is destroyed for scripts and
    // waits, with one reference held by the wait, for the next safe point.
    void deferForScripts();
    // Destroys the object for scripts (for `cause`) and lists it for the safe point.
    void listForScripts(ccDropCause cause);
    // The autorelease pool gives back its reference: an object that goes now went because
    // nothing took it before its frame ended.
    void releaseFromPool();
    // At the safe point: deletes the object unless engine code took it back meanwhile.
    void destroyDeferred();

    friend void ccDestroyObjectsScriptsReleased();
    friend class ccWeakLink;
    friend struct PendingDestructions;
};

// Destroys now what the destruction under way on this thread has let go so far (release
// queues it until that destructor returns), for a destructor that must see what it let go
// destroyed before it goes on. Nothing outside a destruction.
void ccFinishPendingDestructions();
// Whether a destruction is under way on this thread.
bool ccDestructionUnderWay();

// Marks script code running on this thread for its lifetime (the script engine's calls into
// scripts, and the collector's releases). An object whose last reference goes meanwhile may
// still be the one an engine method below the script is working on (a handler removed the
// node whose setter ran it): so it is destroyed for scripts at once (its bindings refer to
// nothing, and it is handed to scripts as a destroyed object) while its memory waits for
// ccDestroyObjectsScriptsReleased; only the scripts' own (CCObject::isScriptsOwn) is deleted at
// once. C++ code outside script calls keeps what it works on alive itself.
class ccScriptCodeScope
{
  public:
    ccScriptCodeScope();
    ~ccScriptCodeScope();
    ccScriptCodeScope(const ccScriptCodeScope&) = delete;
    ccScriptCodeScope& operator=(const ccScriptCodeScope&) = delete;
};
// Deletes the objects scripts let go of (and what their destruction lets go), oldest first.
// Called where no engine method is on the stack: after each step of the main loop, after each
// input event and host callback the run loop dispatches, and at exit. Nothing while script
// code or a destruction runs. After a long list it gives back the list's storage, and after a
// drain that follows much growth of the heap, the heap's free memory (see CCObject.cpp).
void ccDestroyObjectsScriptsReleased();
// How many objects wait for it, for tests.
size_t ccObjectsScriptsReleased();

// The engine's version text, "2.2.1".
const char* ccEngineVersion();

} // namespace engine
