// CCSet: address order, one entry per object, references.
#include <algorithm>
#include <vector>

#include "engine/base/CCSet.h"
#include "tests/base/BaseTestSupport.h"

using namespace engine;
using basetest::Probe;

// drain() used below comes from basetest::PooledTest.
class Set : public basetest::PooledTest
{
};

TEST_F(Set, IteratesInAscendingAddressOrderWhateverTheInsertionOrder)
{
    std::vector<CCObject*> objects;
    for (int i = 0; i < 6; ++i)
        objects.push_back(Probe::create());
    CCSet* set = CCSet::create();
    // Adding in reverse makes insertion order differ from address order.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        set->addObject(*it);

    std::vector<CCObject*> walked(set->begin(), set->end());
    // Sorted pointers give ascending address order, and anyObject returns the lowest address.
    std::sort(objects.begin(), objects.end());
    EXPECT_EQ(objects, walked);
    EXPECT_EQ(objects.front(), set->anyObject());
}

TEST_F(Set, AddingTwiceKeepsOneEntryButTakesTwoReferences)
{
    CCObject* object = Probe::create();
    CCSet* set = CCSet::create();
    set->addObject(object);
    set->addObject(object);
    EXPECT_EQ(1, set->count());
    // Create gives one reference and each addObject takes one more, though the count stays 1.
    EXPECT_EQ(3u, object->retainCount());
    set->removeObject(object);
    // Removal drops the entry and one reference.
    EXPECT_EQ(2u, object->retainCount());
    EXPECT_FALSE(set->containsObject(object));
    // Removing an object the set no longer holds gives back nothing.
    set->removeObject(object);
    EXPECT_EQ(2u, object->retainCount());
    object->release();
}

TEST_F(Set, CopyHoldsItsOwnReferences)
{
    bool destroyed = false;
    Probe* object = Probe::create(&destroyed);
    CCSet* set = CCSet::create();
    set->addObject(object);
    CCSet* copy = set->copy();
    EXPECT_TRUE(copy->containsObject(object));
    // The three references come from create, the set and the copy.
    EXPECT_EQ(3u, object->retainCount());
    copy->release();
    EXPECT_EQ(2u, object->retainCount());
    // Draining the pool releases the autoreleased set and probe; only then is the probe destroyed.
    drain();
    EXPECT_TRUE(destroyed);
}

TEST_F(Set, DestroyingTheSetReleasesItsObjects)
{
    bool destroyed = false;
    // Plain new starts the set at one reference owned by the test, outside the pool.
    CCSet* set = new CCSet();
    Probe* probe = new Probe(&destroyed);
    set->addObject(probe);
    // From here the set's reference alone keeps the probe alive.
    probe->release();
    EXPECT_FALSE(destroyed);
    set->release();
    EXPECT_TRUE(destroyed);
}

TEST_F(Set, RemoveAllReleasesAndEmpties)
{
    CCSet* held = new CCSet();
    bool heldDestroyed = false;
    Probe* probe = new Probe(&heldDestroyed);
    held->addObject(probe);
    probe->release();
    // The set held the probe's last reference, so clearing destroys it, and anyObject on an empty
    // set gives nullptr.
    held->removeAllObjects();
    EXPECT_TRUE(heldDestroyed);
    EXPECT_EQ(0, held->count());
    EXPECT_EQ(nullptr, held->anyObject());
    held->release();
}
