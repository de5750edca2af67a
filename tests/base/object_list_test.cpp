// The storage records: growth policy, shrinking, and the plain-pointer twin.
#include "engine/base/ccObjectList.h"
#include "tests/base/BaseTestSupport.h"

using namespace engine;
using basetest::Probe;

TEST(ObjectList, CapacityStartsAtOneAndDoublesOnFullAppend)
{
    // A requested capacity of 0 still gives one slot.
    ccObjectList* list = ccObjectListCreate(0);
    EXPECT_EQ(1u, list->capacity);
    Probe* probe = new Probe();
    // Capacity doubles only when an append meets a full list: appends 1 to 5 find capacity 1, full
    // at 1, full at 2, room at 4, and full at 4.
    const unsigned int expected[] = {1, 2, 4, 4, 8};
    for (unsigned int want : expected) {
        ccObjectListAppend(list, probe);
        EXPECT_EQ(want, list->capacity) << "after " << list->count << " appends";
    }
    // The same probe fills all five slots and each slot holds one reference, plus the one from
    // new: 6.
    EXPECT_EQ(6u, probe->retainCount()); // one per slot
    // Destroying the list releases each slot and also sets the variable passed to it to null.
    ccObjectListDestroy(list);
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(1u, probe->retainCount());
    probe->release();
}

TEST(ObjectList, ShrinkFitsTheCountButKeepsOneSlot)
{
    Probe* probe = new Probe();
    ccObjectList* list = ccObjectListCreate(8);
    // Shrinking an empty list keeps one slot rather than none.
    ccObjectListShrink(list);
    EXPECT_EQ(1u, list->capacity);
    // Asking for room for five more makes capacity 8 here, more than the exact 5 needed.
    ccObjectListEnsureExtraCapacity(list, 5);
    EXPECT_EQ(8u, list->capacity);
    for (int i = 0; i < 3; ++i)
        ccObjectListAppend(list, probe);
    ccObjectListShrink(list);
    EXPECT_EQ(3u, list->capacity);
    ccObjectListDestroy(list);
    probe->release();
}

TEST(ObjectList, RemoveListTakesOneOccurrencePerListedElement)
{
    Probe* a = new Probe();
    Probe* b = new Probe();
    ccObjectList* list = ccObjectListCreate(4);
    ccObjectList* doomed = ccObjectListCreate(2);
    ccObjectListAppend(list, a);
    ccObjectListAppend(list, b);
    ccObjectListAppend(list, a);
    ccObjectListAppend(doomed, a);
    ccObjectListAppend(doomed, a);
    // Each element of doomed removes one occurrence from list: its two a's take out both a's, and
    // only b is left.
    ccObjectListRemoveList(list, doomed);
    ASSERT_EQ(1u, list->count);
    EXPECT_EQ(b, list->slots[0]);
    // The removed slots gave back their references: a goes from 5 (ours, two in list, two in
    // doomed) to 3.
    EXPECT_EQ(3u, a->retainCount()); // ours plus the two in doomed
    ccObjectListDestroy(doomed);
    ccObjectListDestroy(list);
    EXPECT_TRUE(a->isSingleReference());
    a->release();
    b->release();
}

// Unlike ccObjectList, this list doubles as soon as an append or insert fills its last slot, so
// one slot always stays free; the entries are plain pointers to ints and are never retained.
TEST(ValueList, GrowsAsSoonAsTheLastSlotFills)
{
    int values[4] = {};
    ccValueList* list = ccValueListCreate(1);
    ccValueListAppend(list, &values[0]);
    EXPECT_EQ(2u, list->capacity);
    ccValueListAppend(list, &values[1]);
    EXPECT_EQ(4u, list->capacity);
    ccValueListInsertAt(list, &values[2], 0); // 3 of 4 slots used: still room
    EXPECT_EQ(4u, list->capacity);
    ccValueListInsertAt(list, &values[3], 1); // one slot left before: doubles first
    EXPECT_EQ(8u, list->capacity);
    EXPECT_LT(list->count, list->capacity);

    // Inserting at 0 and then at 1 puts the two new entries ahead of the ones appended earlier.
    void* expected[] = {&values[2], &values[3], &values[0], &values[1]};
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], list->slots[i]);

    // Removing a value shifts the entries after it down one place, so &values[0] moves from index
    // 2 to index 1.
    ccValueListRemoveValue(list, &values[3]);
    EXPECT_EQ(3u, list->count);
    EXPECT_FALSE(ccValueListContains(list, &values[3]));
    EXPECT_EQ(&values[0], list->slots[1]);
    ccValueListRemoveAt(list, 0);
    EXPECT_EQ(&values[0], list->slots[0]);
    ccValueListRemoveAll(list);
    EXPECT_FALSE(ccValueListContains(list, &values[0]));
    ccValueListDestroy(list);
    // Destroying the list sets the variable passed to it to null.
    EXPECT_EQ(nullptr, list);
}
