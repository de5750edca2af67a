// CCArray: growth, order-keeping and fast removal, copying, and checked indexes.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "tests/base/BaseTestSupport.h"

using namespace engine;
using basetest::Probe;

// Fixture: each test gets five fresh autoreleased Probes, A to E. The pool that PooledTest pushes
// releases them when the test ends.
class Array : public basetest::PooledTest
{
  protected:
    void SetUp() override
    {
        // The pool must be pushed first, because Probe::create autoreleases into the current pool.
        PooledTest::SetUp();
        for (auto& object : objects)
            object = Probe::create();
    }
    // The array's elements, for comparing with the expected order.
    static std::vector<CCObject*> elements(CCArray* array)
    {
        std::vector<CCObject*> out;
        CCObject* object = nullptr;
        // The walk stops at the first null slot, as WalksStopAtTheFirstNullSlot shows.
        CCARRAY_FOREACH(array, object)
        {
            out.push_back(object);
        }
        return out;
    }
    CCArray* arrayOf(std::initializer_list<int> indexes)
    {
        // A new autoreleased array; each added element gains one retain, which is how A reaches a
        // retain count of 2 below.
        CCArray* array = CCArray::create();
        for (int i : indexes)
            array->addObject(objects[i]);
        return array;
    }
    CCObject* objects[5] = {};
    // These references alias slots of `objects`, so they name the Probes assigned in SetUp.
    CCObject*& A = objects[0];
    CCObject*& B = objects[1];
    CCObject*& C = objects[2];
    CCObject*& D = objects[3];
    CCObject*& E = objects[4];
};

// Capacity starts at 1 and doubles when full: 3 elements need 4 slots and 5 elements need 8.
TEST_F(Array, CreateGrowsCapacityOneTwoFourEight)
{
    CCArray* array = CCArray::create();
    EXPECT_EQ(1u, array->capacity());
    const std::pair<int, unsigned int> steps[] = {{1, 1}, {2, 2}, {3, 4}, {5, 8}};
    for (auto [count, capacity] : steps) {
        while (static_cast<int>(array->count()) < count)
            array->addObject(A);
        EXPECT_EQ(capacity, array->capacity()) << count << " elements";
    }
}

TEST_F(Array, CapacityRequestsAndFootprintReduction)
{
    // A request for capacity 0 still gives 1 slot.
    EXPECT_EQ(1u, CCArray::createWithCapacity(0)->capacity());
    CCArray* empty = CCArray::createWithCapacity(8);
    empty->reduceMemoryFootprint();
    EXPECT_EQ(1u, empty->capacity());

    CCArray* three = CCArray::createWithCapacity(8);
    three->addObject(A);
    three->addObject(B);
    three->addObject(C);
    // Reducing the footprint trims capacity to the count: 3 elements give capacity 3, and an empty
    // array gives 1.
    three->reduceMemoryFootprint();
    EXPECT_EQ(3u, three->capacity());
    three->removeAllObjects();
    // Removing all objects keeps the capacity.
    EXPECT_EQ(3u, three->capacity());
}

TEST_F(Array, HugeCapacityRequestsReserveABoundedBlock)
{
    const unsigned int bound = 65536;
    // Any request above 65536 is clamped to 65536 slots and prints a line containing "slots
    // reserved"; the array still accepts objects.
    for (unsigned int requested : {bound + 1, 2147483648u, 4294967295u}) {
        testing::internal::CaptureStderr();
        CCArray* array = CCArray::createWithCapacity(requested);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("slots reserved"), std::string::npos) << requested;
        EXPECT_EQ(bound, array->capacity()) << requested;
        array->addObject(A);
        EXPECT_EQ(1u, array->count());
    }
    EXPECT_EQ(bound, CCArray::createWithCapacity(bound)->capacity());
}

// 3 elements plus 5 appended make 8. One doubling from 4 to 8 fits them exactly.
TEST_F(Array, AppendingAnArrayDoublesOnceForTheCombinedCount)
{
    CCArray* target = CCArray::createWithCapacity(4);
    for (int i = 0; i < 3; ++i)
        target->addObject(objects[i]);
    target->addObjectsFromArray(arrayOf({0, 1, 2, 3, 4}));
    EXPECT_EQ(8u, target->capacity());
    EXPECT_EQ(8u, target->count());
    EXPECT_EQ(E, target->lastObject());
}

TEST_F(Array, FastRemoveMovesTheLastElementIntoTheHole)
{
    CCArray* array = arrayOf({0, 1, 2});
    // Removing index 0 of A, B, C moves C into the hole instead of shifting B down.
    array->fastRemoveObjectAtIndex(0);
    EXPECT_EQ((std::vector<CCObject*>{C, B}), elements(array));
    array->fastRemoveObject(C);
    EXPECT_EQ((std::vector<CCObject*>{B}), elements(array));
}

TEST_F(Array, RemoveObjectTakesTheFirstOccurrenceOnly)
{
    CCArray* array = arrayOf({0, 1, 0});
    array->removeObject(A);
    EXPECT_EQ((std::vector<CCObject*>{B, A}), elements(array));

    CCArray* twice = arrayOf({0, 1, 0});
    // Each occurrence in the removal list takes out one match, so A listed twice removes both As.
    twice->removeObjectsInArray(arrayOf({0, 0}));
    EXPECT_EQ((std::vector<CCObject*>{B}), elements(twice));
}

TEST_F(Array, RemovalReleasesUnlessAskedNotTo)
{
    CCArray* array = arrayOf({0, 1});
    EXPECT_EQ(2u, A->retainCount());
    // Passing false removes A without releasing it, so the count stays 2.
    array->removeObjectAtIndex(0, false);
    EXPECT_EQ(2u, A->retainCount()); // the caller now owns that reference
    A->release();
    array->removeLastObject();
    // removeLastObject releases B, leaving only the pool's reference.
    EXPECT_EQ(1u, B->retainCount());
    EXPECT_EQ(0u, array->count());
}

TEST_F(Array, ReverseSwapsAroundTheMiddle)
{
    CCArray* one = arrayOf({0});
    one->reverseObjects();
    EXPECT_EQ((std::vector<CCObject*>{A}), elements(one));
    CCArray* five = arrayOf({0, 1, 2, 3, 4});
    five->reverseObjects();
    EXPECT_EQ((std::vector<CCObject*>{E, D, C, B, A}), elements(five));
}

TEST_F(Array, ExchangeAndReplace)
{
    CCArray* array = arrayOf({0, 1, 2});
    // Exchanging with an object that is not in the array leaves the array unchanged.
    array->exchangeObject(A, D); // D is not in the array
    EXPECT_EQ((std::vector<CCObject*>{A, B, C}), elements(array));
    array->exchangeObject(A, C);
    EXPECT_EQ((std::vector<CCObject*>{C, B, A}), elements(array));
    array->exchangeObjectAtIndex(0, 1);
    EXPECT_EQ((std::vector<CCObject*>{B, C, A}), elements(array));

    array->replaceObjectAtIndex(1, D, false);
    EXPECT_EQ((std::vector<CCObject*>{B, D, A}), elements(array));
    EXPECT_EQ(2u, C->retainCount()); // taken out without release: the caller's now
    C->release();
    // By default the replaced object is released, so D drops back to the pool's single reference.
    array->replaceObjectAtIndex(1, E);
    EXPECT_EQ(1u, D->retainCount());
    EXPECT_EQ((std::vector<CCObject*>{B, E, A}), elements(array));
}

TEST_F(Array, InsertKeepsOrder)
{
    CCArray* array = arrayOf({0, 2});
    array->insertObject(B, 1);
    // Inserting at index == count appends.
    array->insertObject(D, 3); // at the end is allowed
    EXPECT_EQ((std::vector<CCObject*>{A, B, C, D}), elements(array));
    EXPECT_EQ(2u, array->indexOfObject(C));
    // An absent object's index is UINT_MAX.
    EXPECT_EQ(UINT_MAX, array->indexOfObject(E));
    EXPECT_TRUE(array->containsObject(D));
    EXPECT_FALSE(array->containsObject(E));
}

TEST_F(Array, OutOfRangeIndexesAreRejectedWithoutHarm)
{
    CCArray* array = arrayOf({0, 1});
    EXPECT_EQ(nullptr, array->objectAtIndex(2));
    EXPECT_EQ(nullptr, array->objectAtIndex(UINT_MAX));
    array->removeObjectAtIndex(2);
    array->fastRemoveObjectAtIndex(5);
    array->insertObject(C, 3);
    array->exchangeObjectAtIndex(0, 2);
    array->replaceObjectAtIndex(2, C);
    array->addObject(nullptr);
    array->insertObject(nullptr, 0);
    array->replaceObjectAtIndex(0, nullptr);
    // Every out-of-range index and null object is ignored; C's count of 1 shows that no refused
    // call retained it.
    EXPECT_EQ((std::vector<CCObject*>{A, B}), elements(array));
    EXPECT_EQ(1u, C->retainCount());

    CCArray* empty = CCArray::create();
    empty->removeLastObject();
    EXPECT_EQ(nullptr, empty->lastObject());
    EXPECT_EQ(nullptr, empty->randomObject());
}

TEST_F(Array, IsEqualToArrayComparesThisArraysLength)
{
    // Only this array's length is compared, so [A] matches [A, B].
    EXPECT_TRUE(arrayOf({0})->isEqualToArray(arrayOf({0, 1})));
    EXPECT_FALSE(arrayOf({0, 1})->isEqualToArray(arrayOf({0, 2})));
    // A shorter other array is a difference rather than a read past its end.
    EXPECT_FALSE(arrayOf({0, 1})->isEqualToArray(arrayOf({0})));
}

TEST_F(Array, CreateWithArrayCopiesEachElement)
{
    CCArray* source = CCArray::create();
    source->addObject(CCString::create("one"));
    source->addObject(CCString::create("two"));
    CCArray* copy = CCArray::createWithArray(source);
    ASSERT_EQ(2u, copy->count());
    for (unsigned int i = 0; i < 2; ++i) {
        // Each element is a distinct copy that compares equal to its source element; the copy
        // array holds that copy's only reference.
        EXPECT_NE(source->objectAtIndex(i), copy->objectAtIndex(i));
        EXPECT_TRUE(copy->objectAtIndex(i)->isEqual(source->objectAtIndex(i)));
        EXPECT_TRUE(copy->objectAtIndex(i)->isSingleReference());
    }
    EXPECT_TRUE(copy->isEqualToArray(source));
}

TEST_F(Array, ObjectListFactoryEndsAtNull)
{
    // The list ends at the first null, so a leading null gives no array at all.
    EXPECT_EQ(nullptr, CCArray::createWithObjectList(nullptr));
    CCArray* array = CCArray::createWithObjectList(A, B, C, nullptr);
    EXPECT_EQ((std::vector<CCObject*>{A, B, C}), elements(array));
}

TEST_F(Array, RandomObjectIsAnElement)
{
    CCArray* array = arrayOf({0, 1, 2});
    // A fixed seed makes the 50 random picks the same on every run.
    srand(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(array->containsObject(array->randomObject()));
}

TEST_F(Array, WalksStopAtTheFirstNullSlot)
{
    CCArray* array = arrayOf({0, 1, 2});
    // With slot 1 cleared, the forward walk yields only A, and the reverse walk yields only C.
    array->data->slots[1] = nullptr; // storage written directly
    std::vector<CCObject*> reverse;
    CCObject* object = nullptr;
    CCARRAY_FOREACH_REVERSE(array, object)
    {
        reverse.push_back(object);
    }
    EXPECT_EQ((std::vector<CCObject*>{A}), elements(array));
    EXPECT_EQ((std::vector<CCObject*>{C}), reverse);
    // B is restored so the array is intact again when it is released.
    array->data->slots[1] = B;
}

TEST_F(Array, FileFactoryGivesAnEmptyArrayForAMissingFile)
{
    // The property-list reader answers an unreadable file with an empty array.
    CCArray* array = CCArray::createWithContentsOfFile("no/such/file.plist");
    ASSERT_NE(nullptr, array);
    EXPECT_EQ(0u, array->count());
    // A null path gives no array, unlike a missing file.
    EXPECT_EQ(nullptr, CCArray::createWithContentsOfFile(nullptr));
}
