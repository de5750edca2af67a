// Object ids come from a process-wide counter: the first object is 1 and ids are never reused.
#include <gtest/gtest.h>

#include "engine/base/CCObject.h"

using engine::CCObject;

TEST(ObjectIds, StartAtOneAndAreNeverReused)
{
    CCObject* first = new CCObject();
    CCObject* second = new CCObject();
    EXPECT_EQ(1u, first->getUniqueId());
    EXPECT_EQ(2u, second->getUniqueId());
    first->release();
    CCObject* third = new CCObject();
    EXPECT_EQ(3u, third->getUniqueId());
    second->release();
    third->release();
}
