// Reference counting, identity, deep chains of objects and their order of destruction, what
// script code lets go of, the script engine's notice of destroyed objects, class ids.
#include <malloc.h>

#include <thread>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/TypeInfo.h"
#include "engine/runtime/CCScriptSupport.h"
#include "tests/base/BaseTestSupport.h"
#include "tests/support/NullScriptEngine.h"

using namespace engine;
using basetest::Probe;

TEST(Object, RetainAndReleaseCountReferencesAndDeleteAtZero)
{
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    EXPECT_EQ(1u, probe->retainCount());
    EXPECT_TRUE(probe->isSingleReference());
    EXPECT_EQ(0, probe->getScriptId());

    probe->retain();
    EXPECT_EQ(2u, probe->retainCount());
    EXPECT_FALSE(probe->isSingleReference());

    probe->release();
    EXPECT_FALSE(destroyed);
    probe->release();
    EXPECT_TRUE(destroyed);
}

TEST(Object, PlainObjectsCompareByIdentityAndDoNotCopy)
{
    CCObject* a = new CCObject();
    CCObject* b = new CCObject();
    EXPECT_TRUE(a->isEqual(a));
    EXPECT_FALSE(a->isEqual(b));
    EXPECT_EQ(nullptr, a->copy());
    EXPECT_LT(a->getUniqueId(), b->getUniqueId());
    a->release();
    b->release();
}

// Each object's destruction releases the next one; none runs inside another's destructor, on
// the main thread as on any other (the queue of pending destructions is the thread's own).
TEST(Object, ADeepChainIsDestroyedWithoutRecursion)
{
    const auto chain = [](bool* bottomDestroyed) {
        CCObject* top = new Probe(bottomDestroyed);
        for (int i = 1; i < 300000; ++i) {
            CCArray* outer = new CCArray();
            outer->addObject(top);
            top->release();
            top = outer;
        }
        return top;
    };
    bool onMain = false;
    chain(&onMain)->release();
    EXPECT_TRUE(onMain);

    bool onWorker = false;
    CCObject* top = chain(&onWorker);
    std::thread([top] { top->release(); }).join();
    EXPECT_TRUE(onWorker);
}

// What a destruction lets go is destroyed after it, in the order it was let go, each followed
// by what it let go in turn: the order of destructors run inside each other.
TEST(Object, WhatADestructionLetsGoIsDestroyedInTheOrderItWasLetGo)
{
    struct Part : CCObject
    {
        Part(int id, std::vector<int>* order, std::vector<Part*> parts) : id(id), order(order), parts(parts) {}
        ~Part() override
        {
            order->push_back(id);
            for (Part* part : parts)
                part->release();
        }
        int id;
        std::vector<int>* order;
        std::vector<Part*> parts;
    };
    std::vector<int> order;
    Part* second = new Part(2, &order, {new Part(3, &order, {}), new Part(4, &order, {})});
    (new Part(1, &order, {second, new Part(5, &order, {})}))->release();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), order);
}

// An object waiting for its turn may still be reached, as by a script handler that a
// destructor before it runs, and taken back: it then stays until its new owner lets it go, as
// it did when it was destroyed only after that destructor's own release.
TEST(Object, AnObjectTakenBackWhileItWaitsStaysWithItsTaker)
{
    struct Reacher : CCObject
    {
        Reacher(CCObject* const* reach, CCObject** taken) : reach(reach), taken(taken) {}
        ~Reacher() override
        {
            (*reach)->retain();
            *taken = *reach;
        }
        CCObject* const* reach;
        CCObject** taken;
    };
    bool destroyed = false;
    CCObject* waiting = new Probe(&destroyed);
    CCObject* taken = nullptr;
    CCArray* holder = new CCArray();
    holder->addObject(waiting); // released last: the array lets go of its last element first
    waiting->release();
    CCObject* reacher = new Reacher(&waiting, &taken);
    holder->addObject(reacher);
    reacher->release();

    holder->release();
    ASSERT_EQ(waiting, taken);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(1u, taken->retainCount());
    taken->release();
    EXPECT_TRUE(destroyed);
}

// Script code let go of them: each waits for the safe point, destroyed for scripts only.
TEST(Object, WhatScriptCodeLetsGoWaitsForTheSafePoint)
{
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    {
        const ccScriptCodeScope scripts;
        probe->release();
        ccDestroyObjectsScriptsReleased(); // refused: an engine call may still work on it
    }
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(probe->isDestroyedForScripts());
    EXPECT_EQ(1u, ccObjectsScriptsReleased());
    ccDestroyObjectsScriptsReleased();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(0u, ccObjectsScriptsReleased());
}

// What only the let-go object holds goes with it, however deep; what another holder keeps
// stays, for scripts as in memory.
TEST(Object, WhatOnlyALetGoObjectHoldsGoesWithIt)
{
    bool deepest = false, kept = false;
    CCObject* bottom = new Probe(&deepest);
    Probe* shared = new Probe(&kept);
    CCArray* top = new CCArray();
    top->addObject(shared);
    for (int i = 0; i < 300000; ++i) {
        CCArray* outer = new CCArray();
        outer->addObject(bottom);
        bottom->release();
        bottom = outer;
    }
    top->addObject(bottom);
    bottom->release();
    {
        const ccScriptCodeScope scripts;
        top->release();
    }
    EXPECT_EQ(300002u, ccObjectsScriptsReleased()); // the top, the chain and its probe
    EXPECT_FALSE(shared->isDestroyedForScripts());
    ccDestroyObjectsScriptsReleased();
    EXPECT_TRUE(deepest);
    EXPECT_FALSE(kept);
    shared->release();
    EXPECT_TRUE(kept);
}

// Engine code that takes a waiting object back keeps it, and scripts meet it anew.
TEST(Object, AnObjectTakenBackBeforeTheSafePointLivesOn)
{
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    {
        const ccScriptCodeScope scripts;
        probe->release();
    }
    probe->retain();
    ccDestroyObjectsScriptsReleased();
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(probe->isDestroyedForScripts());
    EXPECT_EQ(1u, probe->retainCount());
    probe->release();
    EXPECT_TRUE(destroyed);
}

// Only what no engine code was handed goes at once under script code: what a script's factory
// made and nothing else had. What that held waits as ever, unless it is the scripts' own too.
TEST(Object, WhatOnlyScriptsHadGoesAtOnceUnderScriptCode)
{
    struct Holder : CCObject
    {
        Holder(bool* destroyed, CCObject* held) : destroyed(destroyed), held(held) {}
        ~Holder() override
        {
            *destroyed = true;
            held->release();
        }
        bool* destroyed;
        CCObject* held;
    };
    const struct
    {
        const char* name;
        bool made;    // a script's constructor or factory made it
        bool shared;  // then engine code was handed it
        bool heldOwn; // what it holds alone is the scripts' own
        bool goesAtOnce, heldGoesAtOnce;
    } cases[] = {
        {"made for scripts", true, false, true, true, true},
        {"made, then handed to the engine", true, true, true, false, false},
        {"made by the engine", false, false, true, false, false},
        {"made for scripts, holding what the engine was handed", true, false, false, true, false},
    };
    for (const auto& c : cases) {
        bool destroyed = false, heldDestroyed = false;
        Probe* held = new Probe(&heldDestroyed);
        if (c.heldOwn)
            held->markScriptsOwn();
        Holder* holder = new Holder(&destroyed, held);
        if (c.made)
            holder->markScriptsOwn();
        if (c.shared)
            holder->shareWithEngine();
        {
            const ccScriptCodeScope scripts;
            holder->release();
            EXPECT_EQ(c.goesAtOnce, destroyed) << c.name;
            EXPECT_EQ(c.heldGoesAtOnce, heldDestroyed) << c.name;
        }
        ccDestroyObjectsScriptsReleased();
        EXPECT_TRUE(destroyed && heldDestroyed) << c.name;
    }
}

// A drain of a long list gives the list's storage back: a million objects let go in one call
// took 8 MB for it, kept for the thread's life.
TEST(Object, TheWaitListGivesItsStorageBackAfterALongDrain)
{
    // Blocks in the heap and blocks mapped on their own: the list's grow into the second kind.
    const auto inUse = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    ccDestroyObjectsScriptsReleased();
    const size_t before = inUse();
    {
        std::vector<CCObject*> objects(1000000);
        for (CCObject*& object : objects)
            object = new CCObject();
        const ccScriptCodeScope scripts;
        for (CCObject* object : objects)
            object->release();
    }
    ASSERT_EQ(1000000u, ccObjectsScriptsReleased());
    ccDestroyObjectsScriptsReleased();
    EXPECT_LT(inUse(), before + (64u << 10));
}

TEST(Object, EngineVersion)
{
    EXPECT_STREQ("2.2.1", ccEngineVersion());
}

namespace {

// Records the objects it is told to forget, and why they went.
class RecordingScriptEngine : public testsupport::NullScriptEngine
{
  public:
    explicit RecordingScriptEngine(int kind) : m_kind(kind) {}
    static inline std::vector<unsigned int> dropped;
    static inline std::vector<ccDropCause> causes;

    int getScriptKind() override { return m_kind; }
    void dropObjectBinding(CCObject* object, ccDropCause cause) override
    {
        dropped.push_back(object->getUniqueId());
        causes.push_back(cause);
    }

  private:
    int m_kind;
};

class ObjectScriptBinding : public ::testing::Test
{
  protected:
    void install(int kind)
    {
        RecordingScriptEngine::dropped.clear();
        RecordingScriptEngine::causes.clear();
        CCScriptEngineHolder::sharedInstance()->setEngine(new RecordingScriptEngine(kind));
    }
    void TearDown() override { CCScriptEngineHolder::purgeInstance(); }
};

} // namespace

TEST_F(ObjectScriptBinding, DestroyingAnObjectTheScriptsHoldDropsItsBinding)
{
    install(kScriptTypeLua);
    CCObject* seen = new CCObject();
    CCObject* unseen = new CCObject();
    seen->m_nScriptID = static_cast<int>(seen->m_uID); // as the script side does on first push
    unsigned int seenId = seen->getUniqueId();

    unseen->release();
    seen->release();
    EXPECT_EQ(std::vector<unsigned int>{seenId}, RecordingScriptEngine::dropped);
}

// Scripts hear of an object they let go of at once, and once: not again when it is deleted.
TEST_F(ObjectScriptBinding, AnObjectLetGoUnderScriptCodeIsDroppedAtOnce)
{
    install(kScriptTypeLua);
    CCObject* seen = new CCObject();
    seen->m_nScriptID = static_cast<int>(seen->m_uID);
    const unsigned int seenId = seen->getUniqueId();
    {
        const ccScriptCodeScope scripts;
        seen->release();
    }
    EXPECT_EQ(std::vector<unsigned int>{seenId}, RecordingScriptEngine::dropped);
    ccDestroyObjectsScriptsReleased();
    EXPECT_EQ(std::vector<unsigned int>{seenId}, RecordingScriptEngine::dropped);
}

TEST_F(ObjectScriptBinding, ReportAllKindHearsOfEveryDestroyedObject)
{
    install(2);
    CCObject* unseen = new CCObject();
    unsigned int id = unseen->getUniqueId();
    unseen->release();
    EXPECT_EQ(std::vector<unsigned int>{id}, RecordingScriptEngine::dropped);
}

// A holder and the element only it holds go three ways, in C++ code and under script code: the
// holder's last holder lets go of it, or the autorelease pool does at the end of its frame. The
// engine hears why each went: the element always with its holder.
TEST_F(ObjectScriptBinding, TheEngineHearsWhyEachObjectWent)
{
    enum class Way { Released, ReleasedByScripts, PoolCleared };
    struct Case
    {
        Way way;
        ccDropCause holderCause;
    };
    for (const Case& c : {Case{Way::Released, ccDropCause::LetGo}, Case{Way::ReleasedByScripts, ccDropCause::LetGo},
                          Case{Way::PoolCleared, ccDropCause::FrameEnded}}) {
        install(kScriptTypeReportAllObjects);
        CCArray* holder = new CCArray();
        CCObject* element = new CCObject();
        holder->addObject(element);
        element->release();
        const unsigned int holderId = holder->getUniqueId(), elementId = element->getUniqueId();
        if (c.way == Way::PoolCleared) {
            holder->autorelease();
            CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
        } else if (c.way == Way::ReleasedByScripts) {
            const ccScriptCodeScope scripts;
            holder->release();
        } else {
            holder->release();
        }
        ccDestroyObjectsScriptsReleased();
        const std::vector<unsigned int> order{holderId, elementId};
        const std::vector<ccDropCause> causes{c.holderCause, ccDropCause::WithHolder};
        EXPECT_EQ(RecordingScriptEngine::dropped, order) << static_cast<int>(c.way);
        EXPECT_EQ(RecordingScriptEngine::causes, causes) << static_cast<int>(c.way);
    }
}

TEST(TypeInfo, ClassIdIsACaseInsensitiveMultiplyXorHash)
{
    EXPECT_EQ(0u, ccClassTypeId(""));
    EXPECT_EQ(1090545169u, ccClassTypeId("ab"));
    EXPECT_EQ(ccClassTypeId("ab"), ccClassTypeId("AB"));
    EXPECT_NE(ccClassTypeId("ab"), ccClassTypeId("ba"));
    EXPECT_EQ(4082028762u, ccClassTypeId("CCDirector"));
}
