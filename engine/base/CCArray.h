// CCArray: an ordered array of engine objects holding one reference per element.
//
// Walks run from index 0 and stop at the first null element (CCARRAY_FOREACH). Index
// arguments that come from scripts are checked: an index out of range logs a line and
// the call does nothing (or answers null / false).
#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/ccObjectList.h"

namespace engine {

class CCArray : public CCObject
{
  public:
    CCArray();
    ~CCArray() override;

    static CCArray* create();
    static CCArray* createWithObject(CCObject* object);
    // Variadic, ends with a null; null when the first object is null.
    static CCArray* createWithObjectList(CCObject* object, ...);
    static CCArray* createWithCapacity(unsigned int capacity);
    static CCArray* createWithArray(CCArray* other);
    // The property-list array read from the file, or null.
    static CCArray* createWithContentsOfFile(const char* fileName);

    bool initEmpty();
    bool initWithReservedCapacity(unsigned int capacity);
    bool initWithObject(CCObject* object);

    unsigned int count() const { return data->count; }
    unsigned int capacity() const { return data->capacity; }
    unsigned int indexOfObject(CCObject* object) const;
    // Null (and a log line) for an index out of range.
    CCObject* objectAtIndex(unsigned int index) const;
    CCObject* lastObject() const;
    CCObject* randomObject() const;
    bool containsObject(CCObject* object) const;
    bool isEqualToArray(CCArray* other);

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* other);
    void insertObject(CCObject* object, unsigned int index);

    void removeLastObject(bool releaseObject = true);
    void removeObject(CCObject* object, bool releaseObject = true);
    void removeObjectAtIndex(unsigned int index, bool releaseObject = true);
    void removeObjectsInArray(CCArray* other);
    void removeAllObjects();
    void fastRemoveObjectAtIndex(unsigned int index);
    void fastRemoveObject(CCObject* object);

    void exchangeObject(CCObject* object1, CCObject* object2);
    void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
    void replaceObjectAtIndex(unsigned int index, CCObject* object, bool releaseObject = true);
    void reverseObjects();
    void reduceMemoryFootprint();

    CCObject* copyInto(CCCopyZone* zone) override;
    void receiveVisitor(CCDataVisitor& visitor) override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // The storage, owned by the array.
    ccObjectList* data;

  private:
    bool validIndex(unsigned int index, const char* operation) const;
};

} // namespace engine

namespace engine {
// Storage of a possibly null array, for the walking macros below.
inline ccObjectList* ccArrayStorage(const CCArray* array)
{
    return array ? array->data : nullptr;
}
} // namespace engine

// Walks the array from index 0, stopping at the end or at the first null element.
#define CCARRAY_FOREACH(array, object)                                                                                 \
    if (::engine::ccObjectList* ccArrData__ = ::engine::ccArrayStorage(array))                                         \
        for (::engine::CCObject** ccArrIt__ = ccArrData__->slots,                                                      \
                                  ** ccArrEnd__ = ccArrData__->slots + ccArrData__->count;                             \
             ccArrIt__ < ccArrEnd__ && ((object) = *ccArrIt__) != nullptr; ++ccArrIt__)

// Walks the array from the last index down, stopping at the first null element.
#define CCARRAY_FOREACH_REVERSE(array, object)                                                                         \
    if (::engine::ccObjectList* ccArrData__ = ::engine::ccArrayStorage(array))                                         \
        for (::engine::CCObject** ccArrIt__ = ccArrData__->slots + ccArrData__->count,                                 \
                                  ** ccArrBegin__ = ccArrData__->slots;                                                \
             ccArrIt__-- > ccArrBegin__ && ((object) = *ccArrIt__) != nullptr;)
