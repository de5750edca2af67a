// CCArray: the retaining object array over ccObjectList.
#include "engine/base/CCArray.h"

#include <cstdarg>
#include <cstdlib>

#include "engine/base/CCContainerCopy.h"
#include "engine/base/CCDataVisitor.h"
#include "engine/base/CCLog.h"
#include "engine/base/ccAutoreleasedCopy.h"
#include "engine/platform/ios/CCFileUtils.h"

namespace engine {

// A one-slot list is made at construction, so data is not null even before any init call.
CCArray::CCArray() : data(ccObjectListCreate(1)) {}

CCArray::~CCArray()
{
    ccObjectListDestroy(data);
}

CCArray* CCArray::create()
{
    CCArray* array = new CCArray();
    array->autorelease();
    return array;
}

CCArray* CCArray::createWithObject(CCObject* object)
{
    // addObject logs and ignores a null object, so this answers an empty array rather than null.
    CCArray* array = create();
    array->addObject(object);
    return array;
}

CCArray* CCArray::createWithObjectList(CCObject* object, ...)
{
    // Only a null first argument makes the answer null. The walk stops at the first null argument,
    // so callers must end the list with nullptr.
    if (!object)
        return nullptr;
    CCArray* array = create();
    va_list args;
    va_start(args, object);
    for (CCObject* next = object; next; next = va_arg(args, CCObject*))
        array->addObject(next);
    va_end(args);
    return array;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity)
{
    CCArray* array = create();
    // create has already made a one-slot list; initWithReservedCapacity replaces it with one of
    // the requested size, subject to the cap.
    array->initWithReservedCapacity(capacity);
    return array;
}

// A deep copy; null when `other` is null, holds itself or nests too deep (CCContainerCopy.h).
CCArray* CCArray::createWithArray(CCArray* other)
{
    return ccAutoreleasedCopy(other);
}

CCArray* CCArray::createWithContentsOfFile(const char* fileName)
{
    if (!fileName)
        return nullptr;
    CCArray* array = CCFileUtils::sharedFileUtils()->arrayFromPropertyListFile(fileName);
    // The array read from the file is autoreleased here, as create's arrays are; a null result
    // passes through unchanged.
    if (array)
        array->autorelease();
    return array;
}

bool CCArray::initEmpty()
{
    return initWithReservedCapacity(1);
}

namespace {
// The slots an array reserves up front at most. A capacity is only a hint (the array grows as
// objects come): a script's huge one reserved gigabytes that the array, kept alive, never used.
constexpr unsigned int kMaxReservedCapacity = 1u << 16;
} // namespace

bool CCArray::initWithReservedCapacity(unsigned int capacity)
{
    // A capacity above 65536 is logged and cut down: for example, a request for 1000000 reserves
    // 65536 slots, and the array still grows past that as objects are added.
    if (capacity > kMaxReservedCapacity) {
        CCLogError("Array: %u slots reserved, not %u (the array grows as objects come)", kMaxReservedCapacity,
                   capacity);
        capacity = kMaxReservedCapacity;
    }
    // The old list is destroyed and a new one takes its place, so calling this on an array that
    // already holds objects leaves it empty.
    ccObjectListDestroy(data);
    data = ccObjectListCreate(capacity);
    return true;
}

bool CCArray::initWithObject(CCObject* object)
{
    // The result of addObject is not checked: a null object leaves the array empty, and this still
    // answers true.
    initEmpty();
    addObject(object);
    return true;
}

bool CCArray::validIndex(unsigned int index, const char* operation) const
{
    // The index is unsigned, so a negative index from a script wraps to a huge value and fails
    // this check.
    if (index < data->count)
        return true;
    CCLogError("CCArray::%s: index %u out of range (count %u)", operation, index, data->count);
    return false;
}

unsigned int CCArray::indexOfObject(CCObject* object) const
{
    return ccObjectListIndexOf(data, object);
}

CCObject* CCArray::objectAtIndex(unsigned int index) const
{
    return validIndex(index, "objectAtIndex") ? data->slots[index] : nullptr;
}

CCObject* CCArray::lastObject() const
{
    return data->count > 0 ? data->slots[data->count - 1] : nullptr;
}

CCObject* CCArray::randomObject() const
{
    if (data->count == 0)
        return nullptr;
    float r = rand() / 2147483648.0f;
    if (r == 1.0f)
        r = 0.0f; // rand() near RAND_MAX rounds up to 1 as a float
    // Because r stays below 1, the index stays below count: for example, count 5 and r 0.99 give
    // slot 4.
    return data->slots[static_cast<int>(data->count * r)];
}

bool CCArray::containsObject(CCObject* object) const
{
    return ccObjectListContains(data, object);
}

bool CCArray::isEqualToArray(CCArray* other)
{
    if (!other)
        return false;
    for (unsigned int i = 0; i < data->count; ++i) {
        // A shorter other array is a difference, not a read past its end.
        if (i >= other->data->count)
            return false;
        if (!data->slots[i]->isEqual(other->data->slots[i]))
            return false;
    }
    return true;
}

void CCArray::addObject(CCObject* object)
{
    if (!object) {
        CCLogError("CCArray::addObject: null object ignored");
        return;
    }
    ccObjectListAppend(data, object);
}

void CCArray::addObjectsFromArray(CCArray* other)
{
    if (other)
        ccObjectListAppendListGrow(data, other->data);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    if (!object) {
        CCLogError("CCArray::insertObject: null object ignored");
        return;
    }
    // An index equal to count is accepted and appends at the end; only larger indices are refused.
    if (index > data->count) {
        CCLogError("CCArray::insertObject: index %u out of range (count %u)", index, data->count);
        return;
    }
    ccObjectListInsertAt(data, object, index);
}

void CCArray::removeLastObject(bool releaseObject)
{
    if (data->count == 0) {
        CCLogError("CCArray::removeLastObject: the array is empty");
        return;
    }
    ccObjectListRemoveAt(data, data->count - 1, releaseObject);
}

void CCArray::removeObject(CCObject* object, bool releaseObject)
{
    ccObjectListRemoveObject(data, object, releaseObject);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool releaseObject)
{
    if (validIndex(index, "removeObjectAtIndex"))
        ccObjectListRemoveAt(data, index, releaseObject);
}

void CCArray::removeObjectsInArray(CCArray* other)
{
    if (!other)
        return;
    // Removing an array from itself clears it outright instead of matching it against a list that
    // is shrinking.
    if (other == this) {
        removeAllObjects();
        return;
    }
    ccObjectListRemoveList(data, other->data);
}

void CCArray::removeAllObjects()
{
    ccObjectListReleaseAll(data);
}

void CCArray::fastRemoveObjectAtIndex(unsigned int index)
{
    if (validIndex(index, "fastRemoveObjectAtIndex"))
        ccObjectListFastRemoveAt(data, index);
}

void CCArray::fastRemoveObject(CCObject* object)
{
    ccObjectListFastRemoveObject(data, object);
}

void CCArray::exchangeObject(CCObject* object1, CCObject* object2)
{
    unsigned int index1 = ccObjectListIndexOf(data, object1);
    unsigned int index2 = ccObjectListIndexOf(data, object2);
    // If either object is missing, nothing changes. Otherwise their positions are swapped: for
    // example, [A,B,C] with A and C becomes [C,B,A].
    if (index1 == UINT_MAX || index2 == UINT_MAX)
        return;
    ccObjectListSwap(data, index1, index2);
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2)
{
    if (validIndex(index1, "exchangeObjectAtIndex") && validIndex(index2, "exchangeObjectAtIndex")) {
        ccObjectListSwap(data, index1, index2);
    }
}

void CCArray::replaceObjectAtIndex(unsigned int index, CCObject* object, bool releaseObject)
{
    if (!object) {
        CCLogError("CCArray::replaceObjectAtIndex: null object ignored");
        return;
    }
    if (!validIndex(index, "replaceObjectAtIndex"))
        return;
    // Inserting at index pushes the old element to index + 1, which is then removed. For example,
    // replacing index 1 of [A,B,C] with X gives [A,X,B,C] and then [A,X,C].
    ccObjectListInsertAt(data, object, index);
    ccObjectListRemoveAt(data, index + 1, releaseObject);
}

void CCArray::reverseObjects()
{
    if (data->count <= 1)
        return;
    // Pairs are swapped from the two ends inward, count/2 times, and an odd middle element stays
    // put: five elements swap (0,4) and (1,3) and leave slot 2.
    for (unsigned int i = 0; i < data->count / 2; ++i)
        ccObjectListSwap(data, i, data->count - 1 - i);
}

void CCArray::reduceMemoryFootprint()
{
    ccObjectListShrink(data);
}

CCObject* CCArray::copyInto(CCCopyZone*)
{
    // The scope is checked both before the walk and after each element's copy, because a nested
    // container's copy can trip it partway through; any failure discards the partial array.
    CCContainerCopy scope(this);
    if (scope.failed())
        return nullptr;
    CCArray* array = new CCArray();
    array->initWithReservedCapacity(data->count);
    CCObject* object = nullptr;
    CCARRAY_FOREACH(this, object)
    {
        // An element that cannot be copied is shared instead of dropped.
        CCObject* copied = object->copy();
        if (scope.failed()) {
            if (copied)
                copied->release();
            array->release();
            return nullptr;
        }
        if (copied) {
            array->addObject(copied);
            // Once the array holds the copy, the copy's own creation reference is dropped, leaving
            // the array's reference as its only hold.
            copied->release();
        } else {
            array->addObject(object);
        }
    }
    // The array is returned with its creation reference and is not autoreleased.
    return array;
}

void CCArray::receiveVisitor(CCDataVisitor& visitor)
{
    visitor.visit(this);
}

void CCArray::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    // This walk goes by count and does not stop at a null slot, unlike CCARRAY_FOREACH.
    for (unsigned int i = 0; i < data->count; ++i)
        visitor.visitHeld(data->slots[i]);
}

} // namespace engine
