// Growable storage records: ccObjectList holds one reference per slot to engine objects
// (CCArray is built on it; the scheduler, action manager and batch nodes use it directly);
// ccValueList holds plain pointers and takes no references.
//
// Index arguments are the caller's responsibility, as with any raw array.
#pragma once

#include <climits>

namespace engine {

class CCObject;

struct ccObjectList
{
    unsigned int count;
    unsigned int capacity; // never below 1
    CCObject** slots;
};

ccObjectList* ccObjectListCreate(unsigned int capacity);
// Releases every element, frees the record and sets the pointer to null; null is fine.
void ccObjectListDestroy(ccObjectList*& list);
void ccObjectListReleaseAll(ccObjectList* list);
void ccObjectListDoubleCapacity(ccObjectList* list);
void ccObjectListEnsureExtraCapacity(ccObjectList* list, unsigned int extra);
void ccObjectListShrink(ccObjectList* list);
// Index of the first slot holding exactly this pointer, or UINT_MAX.
unsigned int ccObjectListIndexOf(const ccObjectList* list, const CCObject* object);
bool ccObjectListContains(const ccObjectList* list, const CCObject* object);
// Index of the last slot holding exactly this pointer, or UINT_MAX: for lists that hold an
// object once and lose it mostly near the end (a node's children), found without a full walk.
unsigned int ccObjectListLastIndexOf(const ccObjectList* list, const CCObject* object);
void ccObjectListAppendNoGrow(ccObjectList* list, CCObject* object);
void ccObjectListAppend(ccObjectList* list, CCObject* object);
void ccObjectListAppendList(ccObjectList* list, const ccObjectList* other);
void ccObjectListAppendListGrow(ccObjectList* list, const ccObjectList* other);
void ccObjectListInsertAt(ccObjectList* list, CCObject* object, unsigned int index);
void ccObjectListSwap(ccObjectList* list, unsigned int a, unsigned int b);
void ccObjectListRemoveAt(ccObjectList* list, unsigned int index, bool releaseObject = true);
// Releases the element and moves the last one into its slot (order not kept).
void ccObjectListFastRemoveAt(ccObjectList* list, unsigned int index);
void ccObjectListFastRemoveObject(ccObjectList* list, CCObject* object);
void ccObjectListRemoveObject(ccObjectList* list, CCObject* object, bool releaseObject = true);
// Removes the last slot holding exactly this pointer, keeping the order (see LastIndexOf).
void ccObjectListRemoveLastOf(ccObjectList* list, CCObject* object);
void ccObjectListRemoveList(ccObjectList* list, const ccObjectList* other);

struct ccValueList
{
    unsigned int count;
    unsigned int capacity; // always above count after an insertion
    void** slots;
};

ccValueList* ccValueListCreate(unsigned int capacity);
void ccValueListDestroy(ccValueList*& list);
void ccValueListRemoveAll(ccValueList* list);
bool ccValueListContains(const ccValueList* list, const void* value);
void ccValueListAppend(ccValueList* list, void* value);
void ccValueListInsertAt(ccValueList* list, void* value, unsigned int index);
void ccValueListRemoveAt(ccValueList* list, unsigned int index);
void ccValueListRemoveValue(ccValueList* list, const void* value);

} // namespace engine
