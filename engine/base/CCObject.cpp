// CCObject: reference counting, unique ids and the script engine's notice of destruction.
#include "engine/base/CCObject.h"

#include <cstdlib>
#include <utility>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDataVisitor.h"
#include "engine/base/ccWeakRef.h"
#include "engine/runtime/CCScriptSupport.h"
#include "host/HeapSettings.h"

namespace engine {

namespace {
// Pre-incremented per construction: the first object gets 1; ids are never reused.
unsigned int s_uObjectCount = 0;
} // namespace

// The objects whose last reference went while this thread was destroying another one. A
// destructor releases what its object holds, and each of those would run its own destructor
// inside it: a chain of containers a script made a million deep overflowed the stack. So only
// the outermost release destroys; the others queue here, and it destroys them one after
// another until none is left. The order stays the one destructors inside destructors gave:
// what an object let go, first released first, each followed by what it let go in turn; only
// now after the destructor that let it go has returned.
//
// The queue holds one reference on each object it lists. Code that runs while an object waits
// (a destructor, a script handler a destructor calls) may still reach it through a pointer
// that its destructor would have cleared, and take it back with a retain: the object then
// stays, owned by whoever took it, and a later release queues it afresh instead of twice.
//
// Plain data, zero-initialised per thread and never destroyed: reaching it costs no
// initialisation check, and it outlives the static objects whose destructors release. The
// first slots are inline, so destroying what holds a few objects allocates nothing; a longer
// queue spills to the heap until it is drained. The loops are out of line, so that release
// itself stays a handful of instructions.
struct PendingDestructions
{
    static constexpr size_t kInline = 32;

    CCObject* inlineSlots[kInline];
    CCObject** spill;
    size_t spillCapacity;
    size_t count;
    // The first slot of what the destruction under way has let go.
    size_t frameStart;
    bool draining;
    // Whether what is deleted now was let go by another object's destruction, and the object
    // the autorelease pool is releasing: the causes the script engine is told.
    bool deletingQueued;
    const CCObject* poolReleasing;

    ccDropCause causeFor(const CCObject* object) const
    {
        if (deletingQueued)
            return ccDropCause::WithHolder;
        return object == poolReleasing ? ccDropCause::FrameEnded : ccDropCause::LetGo;
    }

    CCObject*& at(size_t index) { return index < kInline ? inlineSlots[index] : spill[index - kInline]; }

    void push(CCObject* object)
    {
        if (count < kInline)
            inlineSlots[count++] = object;
        else
            pushSpilled(object);
    }

    __attribute__((noinline)) void pushSpilled(CCObject* object)
    {
        const size_t index = count - kInline;
        if (index == spillCapacity) {
            spillCapacity = spillCapacity ? spillCapacity * 2 : kInline * 4;
            auto* grown = static_cast<CCObject**>(std::realloc(spill, spillCapacity * sizeof(CCObject*)));
            if (!grown)
                std::abort();
            spill = grown;
        }
        spill[index] = object;
        ++count;
    }

    // The slots are taken from the top: this puts the first one let go there.
    void reverse(size_t from, size_t to)
    {
        while (from + 1 < to)
            std::swap(at(from++), at(--to));
    }

    // Destroys the objects queued from `base` up, and what their destructions let go.
    __attribute__((noinline)) void destroyFrom(size_t base)
    {
        const size_t outer = frameStart;
        const bool outerQueued = deletingQueued;
        deletingQueued = true;
        reverse(base, count);
        while (count > base) {
            CCObject* object = at(--count);
            frameStart = count;
            if (object->isSingleReference())
                CCObject::deleteReleased(object);
            else
                object->release(); // taken back: only the queue's reference goes
            reverse(frameStart, count);
        }
        frameStart = outer;
        deletingQueued = outerQueued;
    }

    void freeSpill()
    {
        std::free(spill);
        spill = nullptr;
        spillCapacity = 0;
    }

    // Script code running on this thread (nested calls counted), and the objects whose last
    // reference went meanwhile, oldest first, each with one reference held by the list. The
    // list keeps the storage of its first slots from frame to frame and gives back what a long
    // one took once it is drained.
    unsigned int scriptDepth;
    CCObject** released;
    size_t releasedCount;
    size_t releasedCapacity;

    void deferRelease(CCObject* object)
    {
        if (releasedCount == releasedCapacity) {
            releasedCapacity = releasedCapacity ? releasedCapacity * 2 : kInline * 4;
            auto* grown = static_cast<CCObject**>(std::realloc(released, releasedCapacity * sizeof(CCObject*)));
            if (!grown)
                std::abort();
            released = grown;
        }
        released[releasedCount++] = object;
    }

    void freeLongReleased()
    {
        if (releasedCapacity <= kInline * 4)
            return;
        std::free(released);
        released = nullptr;
        releasedCapacity = 0;
    }

    // Where the heap ended at the last drain, or when script code first ran on the thread (0
    // before).
    uintptr_t heapEndAtDrain;
    // As much as a block needs to get a mapping of its own, which goes back when it is freed.
    static constexpr uintptr_t kHeapGrowthReturned = 32u << 20;

    static uintptr_t heapEnd() { return reinterpret_cast<uintptr_t>(host::heapEnd()); }

    // After a drain that deleted objects. A heap that grew by kHeapGrowthReturned or more since
    // the drain before grew mostly because what script code let go of waited while its calls
    // went on taking memory, and the drain has just freed that. The C library keeps freed
    // memory resident (host::keepFreedMemory): here it is handed back to the system. Smaller
    // growth is kept for reuse, as returning memory takes time and frames fault it in again.
    void returnLargeGrowth(bool deleted)
    {
        uintptr_t end = heapEnd();
        if (deleted && heapEndAtDrain != 0 && end >= heapEndAtDrain + kHeapGrowthReturned) {
            host::returnFreedMemory();
            end = heapEnd();
        }
        heapEndAtDrain = end;
    }
};

namespace {
thread_local PendingDestructions t_pending;

// Tells the script engine the object is gone for scripts, and why.
void dropScriptBinding(CCObject* object, ccDropCause cause)
{
    CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine();
    if (!engine)
        return;
    if (object->m_nScriptID != 0 || engine->getScriptKind() == kScriptTypeReportAllObjects)
        engine->dropObjectBinding(object, cause);
}
} // namespace

CCObject* CCCopying::copyInto(CCCopyZone*)
{
    return nullptr;
}

CCObject::CCObject()
    : m_uID(++s_uObjectCount), m_nScriptID(0), m_uReference(1), m_uAutoReleaseCount(0), m_bScriptsOwn(0)
{
}

CCObject::~CCObject()
{
    clearWeakLinks(); // an object deleted directly, not through release
    if (m_uAutoReleaseCount > 0) {
        CCAutoreleasePoolStack::sharedPoolStack()->removeObject(this);
    }
    if (!isDestroyedForScripts())
        dropScriptBinding(this, t_pending.causeFor(this));
}

CCObject* CCObject::copyInto(CCCopyZone*)
{
    return nullptr;
}

bool CCObject::isEqual(const CCObject* object)
{
    return this == object;
}

void CCObject::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visitObject(this);
}

void CCObject::update(float) {}

void CCObject::visitHeldObjects(CCHeldObjectVisitor&) {}

void CCObject::retain()
{
    ++m_uReference;
}

void CCObject::release()
{
    if (m_uReference == 0 || --m_uReference != 0)
        return;
    PendingDestructions& pending = t_pending;
    if (pending.scriptDepth > 0 && !m_bScriptsOwn) {
        deferForScripts();
    } else if (pending.draining) {
        m_uReference = 1; // the queue's
        pending.push(this);
    } else {
        destroyReleased();
    }
}

void CCObject::deferForScripts()
{
    m_uReference = 1; // the list's
    // Already listed: only a release of the list's own reference gets here.
    if (isDestroyedForScripts())
        return;
    // What the listed objects hold alone goes for scripts with them, listed with a reference
    // of the list's beside the holder's, level by level without recursion: a chain a script
    // made a million deep is walked as its destruction will walk it.
    struct HeldAlone : CCHeldObjectVisitor
    {
        void visitHeld(CCObject* object) override
        {
            if (object && object->isSingleReference() && !object->isDestroyedForScripts()) {
                object->retain();
                object->listForScripts(ccDropCause::WithHolder);
            }
        }
    } heldAlone;
    PendingDestructions& pending = t_pending;
    size_t next = pending.releasedCount;
    listForScripts(pending.causeFor(this));
    while (next < pending.releasedCount)
        pending.released[next++]->visitHeldObjects(heldAlone);
}

void CCObject::listForScripts(ccDropCause cause)
{
    dropScriptBinding(this, cause);
    m_nScriptID = kDestroyedForScripts;
    t_pending.deferRelease(this);
}

void CCObject::releaseFromPool()
{
    PendingDestructions& pending = t_pending;
    const CCObject* outer = pending.poolReleasing;
    pending.poolReleasing = this;
    release();
    pending.poolReleasing = outer;
}

void CCObject::destroyDeferred()
{
    if (isSingleReference()) {
        destroyReleased();
        return;
    }
    // Engine code took it back while it waited: it lives on, and scripts meet it anew.
    --m_uReference;
    m_nScriptID = 0;
}

void CCObject::destroyReleased()
{
    PendingDestructions& pending = t_pending;
    pending.draining = true;
    deleteReleased(this);
    if (pending.count > 0)
        pending.destroyFrom(0);
    if (pending.spill)
        pending.freeSpill();
    pending.draining = false;
}

void CCObject::clearWeakLinks()
{
    while (m_pWeakLinks) {
        ccWeakLink* link = m_pWeakLinks;
        link->detach();
        link->m_pTyped = nullptr;
    }
}

void CCObject::deleteReleased(CCObject* object)
{
    object->clearWeakLinks();
    delete object;
}

void ccWeakLink::attach(CCObject* object, const void* typed)
{
    if (object != m_pLinked) {
        detach();
        if (object) {
            m_pNext = object->m_pWeakLinks;
            if (m_pNext)
                m_pNext->m_pPrevious = this;
            object->m_pWeakLinks = this;
            m_pLinked = object;
        }
    }
    m_pTyped = const_cast<void*>(typed);
}

void ccWeakLink::detach()
{
    if (!m_pLinked)
        return;
    if (m_pPrevious)
        m_pPrevious->m_pNext = m_pNext;
    else
        m_pLinked->m_pWeakLinks = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrevious = m_pPrevious;
    m_pPrevious = m_pNext = nullptr;
    m_pLinked = nullptr;
}

void ccFinishPendingDestructions()
{
    PendingDestructions& pending = t_pending;
    if (pending.count > pending.frameStart)
        pending.destroyFrom(pending.frameStart);
}

bool ccDestructionUnderWay()
{
    return t_pending.draining;
}

ccScriptCodeScope::ccScriptCodeScope()
{
    PendingDestructions& pending = t_pending;
    if (++pending.scriptDepth == 1 && pending.heapEndAtDrain == 0)
        pending.heapEndAtDrain = PendingDestructions::heapEnd();
}

ccScriptCodeScope::~ccScriptCodeScope()
{
    --t_pending.scriptDepth;
}

void ccDestroyObjectsScriptsReleased()
{
    PendingDestructions& pending = t_pending;
    if (pending.scriptDepth > 0 || pending.draining)
        return;
    const bool deleting = pending.releasedCount > 0;
    // A destruction may run scripts that let go of more: they join the end of the list.
    for (size_t i = 0; i < pending.releasedCount; ++i)
        pending.released[i]->destroyDeferred();
    pending.releasedCount = 0;
    pending.freeLongReleased();
    pending.returnLargeGrowth(deleting);
}

size_t ccObjectsScriptsReleased()
{
    return t_pending.releasedCount;
}

CCObject* CCObject::autorelease()
{
    CCAutoreleasePoolStack::sharedPoolStack()->addObject(this);
    return this;
}

CCObject* CCObject::copy()
{
    return copyInto(nullptr);
}

const char* ccEngineVersion()
{
    return "2.2.1";
}

} // namespace engine
