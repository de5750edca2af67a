// The growable storage records behind CCArray and the engine's internal lists.
#include "engine/base/ccObjectList.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/CCObject.h"

namespace engine {

ccObjectList* ccObjectListCreate(unsigned int capacity)
{
    // A zero capacity becomes 1, so doubling always adds room.
    if (capacity == 0)
        capacity = 1;
    auto* list = static_cast<ccObjectList*>(malloc(sizeof(ccObjectList)));
    list->count = 0;
    list->capacity = capacity;
    // Uncleared, as growth leaves new slots: only the first `count` are ever read.
    list->slots = static_cast<CCObject**>(malloc(capacity * sizeof(CCObject*)));
    return list;
}

// The pointer is taken by reference so the caller's copy is nulled together with the freed record.
void ccObjectListDestroy(ccObjectList*& list)
{
    if (!list)
        return;
    ccObjectListReleaseAll(list);
    free(list->slots);
    free(list);
    list = nullptr;
}

void ccObjectListReleaseAll(ccObjectList* list)
{
    // Re-reads the slots each step: a destructor run by release may append to this list.
    while (list->count > 0) {
        // The count drops before the release, so a destructor that reads this list no longer sees
        // the object being released.
        --list->count;
        CCObject* object = list->slots[list->count];
        if (object)
            object->release();
    }
}

void ccObjectListDoubleCapacity(ccObjectList* list)
{
    // Slots past the old capacity are left uninitialised; only the first count slots are read.
    list->capacity *= 2;
    list->slots = static_cast<CCObject**>(realloc(list->slots, list->capacity * sizeof(CCObject*)));
}

void ccObjectListEnsureExtraCapacity(ccObjectList* list, unsigned int extra)
{
    // Doubles until count plus extra fits: capacity 4 with count 3 and extra 6 goes to 8, then to
    // 16.
    while (list->capacity < list->count + extra)
        ccObjectListDoubleCapacity(list);
}

void ccObjectListShrink(ccObjectList* list)
{
    // Returns when the list is already tight, or when it is empty at the minimum capacity of 1.
    if (list->capacity <= list->count || (list->count == 0 && list->capacity == 1))
        return;
    // An empty list keeps one slot so the capacity stays at least 1.
    list->capacity = list->count > 0 ? list->count : 1;
    list->slots = static_cast<CCObject**>(realloc(list->slots, list->capacity * sizeof(CCObject*)));
}

unsigned int ccObjectListIndexOf(const ccObjectList* list, const CCObject* object)
{
    for (unsigned int i = 0; i < list->count; ++i) {
        if (list->slots[i] == object)
            return i;
    }
    return UINT_MAX;
}

unsigned int ccObjectListLastIndexOf(const ccObjectList* list, const CCObject* object)
{
    // Counts down from count to 1 and reads i - 1, so the unsigned index never wraps below zero.
    for (unsigned int i = list->count; i > 0; --i) {
        if (list->slots[i - 1] == object)
            return i - 1;
    }
    return UINT_MAX;
}

bool ccObjectListContains(const ccObjectList* list, const CCObject* object)
{
    return ccObjectListIndexOf(list, object) != UINT_MAX;
}

void ccObjectListAppendNoGrow(ccObjectList* list, CCObject* object)
{
    // There is no capacity check: the caller must already have made room, as ccObjectListAppend
    // and ccObjectListAppendListGrow do. The slot takes its own reference.
    object->retain();
    list->slots[list->count++] = object;
}

void ccObjectListAppend(ccObjectList* list, CCObject* object)
{
    ccObjectListEnsureExtraCapacity(list, 1);
    ccObjectListAppendNoGrow(list, object);
}

void ccObjectListAppendList(ccObjectList* list, const ccObjectList* other)
{
    // Counted up front so appending a list to itself terminates.
    unsigned int n = other->count;
    // Each object is retained again, so both lists hold their own reference; list must already
    // have room for n more.
    for (unsigned int i = 0; i < n; ++i)
        ccObjectListAppendNoGrow(list, other->slots[i]);
}

void ccObjectListAppendListGrow(ccObjectList* list, const ccObjectList* other)
{
    ccObjectListEnsureExtraCapacity(list, other->count);
    ccObjectListAppendList(list, other);
}

void ccObjectListInsertAt(ccObjectList* list, CCObject* object, unsigned int index)
{
    ccObjectListEnsureExtraCapacity(list, 1);
    // The index may equal count, in which case nothing moves and this is an append; with count 3
    // and index 1, slots 1 and 2 move up by one.
    unsigned int moved = list->count - index;
    if (moved > 0)
        memmove(&list->slots[index + 1], &list->slots[index], moved * sizeof(CCObject*));
    object->retain();
    list->slots[index] = object;
    ++list->count;
}

void ccObjectListSwap(ccObjectList* list, unsigned int a, unsigned int b)
{
    // Only the pointers change places; the references each slot holds stay as they are.
    CCObject* held = list->slots[a];
    list->slots[a] = list->slots[b];
    list->slots[b] = held;
}

void ccObjectListRemoveAt(ccObjectList* list, unsigned int index, bool releaseObject)
{
    // With releaseObject false, the list's reference passes to the caller instead of being
    // dropped.
    CCObject* object = list->slots[index];
    --list->count;
    // With count 5 and index 1, count becomes 4 and the three slots 2..4 move down to 1..3.
    unsigned int moved = list->count - index;
    if (moved > 0)
        memmove(&list->slots[index], &list->slots[index + 1], moved * sizeof(CCObject*));
    // Released after the slots are consistent: the destructor may walk this list.
    if (releaseObject && object)
        object->release();
}

void ccObjectListFastRemoveAt(ccObjectList* list, unsigned int index)
{
    CCObject* object = list->slots[index];
    // When index is the last slot, it is copied onto itself and dropped by the lower count.
    unsigned int last = --list->count;
    list->slots[index] = list->slots[last];
    if (object)
        object->release();
}

void ccObjectListFastRemoveObject(ccObjectList* list, CCObject* object)
{
    unsigned int index = ccObjectListIndexOf(list, object);
    if (index != UINT_MAX)
        ccObjectListFastRemoveAt(list, index);
}

void ccObjectListRemoveObject(ccObjectList* list, CCObject* object, bool releaseObject)
{
    // Only the first slot holding the pointer is removed.
    unsigned int index = ccObjectListIndexOf(list, object);
    if (index != UINT_MAX)
        ccObjectListRemoveAt(list, index, releaseObject);
}

void ccObjectListRemoveLastOf(ccObjectList* list, CCObject* object)
{
    const unsigned int index = ccObjectListLastIndexOf(list, object);
    if (index != UINT_MAX)
        ccObjectListRemoveAt(list, index);
}

void ccObjectListRemoveList(ccObjectList* list, const ccObjectList* other)
{
    // Each element of other removes one occurrence from list, searching from the front, and drops
    // that reference; elements that list does not hold are passed over.
    for (unsigned int i = 0; i < other->count; ++i)
        ccObjectListRemoveObject(list, other->slots[i], true);
}

ccValueList* ccValueListCreate(unsigned int capacity)
{
    if (capacity == 0)
        capacity = 1;
    auto* list = static_cast<ccValueList*>(malloc(sizeof(ccValueList)));
    list->count = 0;
    list->capacity = capacity;
    list->slots = static_cast<void**>(malloc(capacity * sizeof(void*)));
    return list;
}

void ccValueListDestroy(ccValueList*& list)
{
    if (!list)
        return;
    // The list takes no references, so only the storage is freed.
    free(list->slots);
    free(list);
    list = nullptr;
}

void ccValueListRemoveAll(ccValueList* list)
{
    // The capacity is kept; the values are simply forgotten.
    list->count = 0;
}

bool ccValueListContains(const ccValueList* list, const void* value)
{
    for (unsigned int i = 0; i < list->count; ++i) {
        if (list->slots[i] == value)
            return true;
    }
    return false;
}

static void ccValueListDoubleCapacity(ccValueList* list)
{
    list->capacity *= 2;
    list->slots = static_cast<void**>(realloc(list->slots, list->capacity * sizeof(void*)));
}

void ccValueListAppend(ccValueList* list, void* value)
{
    // Writes first and then grows, so capacity stays above count after each append: capacity 2
    // with count 1 becomes count 2 with capacity 4.
    list->slots[list->count++] = value;
    if (list->count >= list->capacity)
        ccValueListDoubleCapacity(list);
}

void ccValueListInsertAt(ccValueList* list, void* value, unsigned int index)
{
    // Grows before shifting when this insertion would bring count up to capacity, so the free slot
    // past count stays.
    if (list->count + 1 == list->capacity)
        ccValueListDoubleCapacity(list);
    unsigned int moved = list->count - index;
    if (moved > 0)
        memmove(&list->slots[index + 1], &list->slots[index], moved * sizeof(void*));
    list->slots[index] = value;
    ++list->count;
}

void ccValueListRemoveAt(ccValueList* list, unsigned int index)
{
    --list->count;
    unsigned int moved = list->count - index;
    if (moved > 0)
        memmove(&list->slots[index], &list->slots[index + 1], moved * sizeof(void*));
}

void ccValueListRemoveValue(ccValueList* list, const void* value)
{
    // Only the first slot holding the value is removed; the return stops the scan from going over
    // the shifted slots.
    for (unsigned int i = 0; i < list->count; ++i) {
        if (list->slots[i] == value) {
            ccValueListRemoveAt(list, i);
            return;
        }
    }
}

} // namespace engine
