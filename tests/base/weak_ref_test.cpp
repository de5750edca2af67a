// Weak links: null once their object is deleted, whichever way it goes, and independent of
// one another.
#include "engine/base/CCArray.h"
#include "engine/base/ccWeakRef.h"
#include "tests/base/BaseTestSupport.h"

using namespace engine;
using basetest::Probe;

namespace {

// An interface an engine object implements, as delegates are.
class Listener
{
  public:
    virtual ~Listener() = default;
    virtual int answer() = 0;
};

class ListeningObject : public CCObject, public Listener
{
  public:
    int answer() override { return 42; }
};

class PlainListener : public Listener
{
  public:
    int answer() override { return 7; }
};

} // namespace

TEST(WeakRef, LinksTurnNullWhenTheirObjectIsDeleted)
{
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    WeakRef<Probe> first(probe);
    WeakRef<CCObject> second = probe;
    WeakRef<Probe> copied(first);
    EXPECT_EQ(probe, first.get());
    EXPECT_EQ(probe, copied.get());

    probe->retain();
    probe->release();
    EXPECT_EQ(probe, second.get()); // only deletion clears

    probe->release();
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(nullptr, first.get());
    EXPECT_EQ(nullptr, second.get());
    EXPECT_EQ(nullptr, copied.get());
}

// Links made, moved and dropped in any order leave the object's list whole: a deleted object
// clears exactly those still pointing at it.
TEST(WeakRef, RelinkingAndDroppingKeepTheListWhole)
{
    bool aGone = false, bGone = false;
    Probe* a = new Probe(&aGone);
    Probe* b = new Probe(&bGone);
    WeakRef<Probe> links[5];
    for (auto& link : links)
        link = a;
    links[2] = b; // the middle one moves
    {
        WeakRef<Probe> temporary(a);
        links[0] = nullptr; // the last one made, then the first
    }
    links[4] = links[3]; // same object: stays linked once
    a->release();
    EXPECT_TRUE(aGone);
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(nullptr, links[i].get()) << i;
    EXPECT_EQ(b, links[2].get());
    b->release();
    EXPECT_EQ(nullptr, links[2].get());
}

// Objects destroyed in the queue of pending destructions, and objects deleted directly.
TEST(WeakRef, ObjectsDestroyedInsideAnotherDestructionOrDeletedDirectly)
{
    CCArray* holder = new CCArray();
    bool inner = false;
    Probe* held = new Probe(&inner);
    holder->addObject(held);
    held->release();
    WeakRef<Probe> toHeld(held);
    holder->release();
    EXPECT_TRUE(inner);
    EXPECT_EQ(nullptr, toHeld.get());

    CCObject* direct = new CCObject();
    WeakRef<CCObject> toDirect(direct);
    delete direct;
    EXPECT_EQ(nullptr, toDirect.get());
}

TEST(WeakRef, InterfacesFollowTheEngineObjectBehindThem)
{
    ListeningObject* object = new ListeningObject();
    WeakRef<Listener> link(object);
    EXPECT_EQ(42, link->answer());
    object->release();
    EXPECT_EQ(nullptr, link.get());

    PlainListener plain; // no engine object: kept as given
    WeakRef<Listener> plainLink(&plain);
    EXPECT_EQ(7, plainLink->answer());
}

// A link that outlives nothing: dropping it before its object leaves the object unaffected.
TEST(WeakRef, ALinkDroppedFirstLeavesItsObjectAlone)
{
    bool destroyed = false;
    Probe* probe = new Probe(&destroyed);
    {
        WeakRef<Probe> shortLived(probe);
    }
    EXPECT_FALSE(destroyed);
    probe->release();
    EXPECT_TRUE(destroyed);
}
