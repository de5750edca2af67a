// Objects sortable by an unsigned id, and an array that keeps them in ascending id order (the
// table view's cells, looked up by index).
#pragma once

#include "engine/base/CCArray.h"

namespace engine {
namespace extension {

class CCSortableObject
{
  public:
    virtual ~CCSortableObject() = default;
    virtual void setObjectID(unsigned int objectID) = 0;
    virtual unsigned int getObjectID() = 0;
};

// A search key.
class CCSortedObject : public CCObject, public CCSortableObject
{
  public:
    explicit CCSortedObject(unsigned int objectID = 0) : m_objectID(objectID) {}
    void setObjectID(unsigned int objectID) override { m_objectID = objectID; }
    unsigned int getObjectID() override { return m_objectID; }

  private:
    unsigned int m_objectID;
};

constexpr unsigned int CC_INVALID_INDEX = 0xFFFFFFFFu;

// Elements must be CCObjects that are also CCSortableObjects.
class CCArrayForObjectSorting : public CCArray
{
  public:
    static CCArrayForObjectSorting* create();
    void insertSorted(CCSortableObject* object);
    void removeSorted(CCSortableObject* object);
    // Where the object's id is, or where it would go; invalid for null.
    unsigned int sortedIndexOf(CCSortableObject* object);
    CCSortableObject* findByObjectID(unsigned int objectID);
    CCSortableObject* sortableAt(unsigned int index);
};

} // namespace extension
} // namespace engine
