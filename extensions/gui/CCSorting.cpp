// The id-sorted array (see the header).
#include "extensions/gui/CCSorting.h"

namespace engine {
namespace extension {

CCArrayForObjectSorting* CCArrayForObjectSorting::create()
{
    auto* array = new CCArrayForObjectSorting();
    array->autorelease();
    return array;
}

CCSortableObject* CCArrayForObjectSorting::sortableAt(unsigned int index)
{
    return dynamic_cast<CCSortableObject*>(objectAtIndex(index));
}

unsigned int CCArrayForObjectSorting::sortedIndexOf(CCSortableObject* object)
{
    if (!object)
        return CC_INVALID_INDEX;
    // The first element whose id is not below the object's. The elements are in id order, so a
    // binary search finds it: a table view inserts every cell it shows, one walk each was quadratic.
    const unsigned int id = object->getObjectID();
    unsigned int low = 0;
    unsigned int high = count();
    while (low < high) {
        const unsigned int middle = low + (high - low) / 2;
        if (sortableAt(middle)->getObjectID() < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void CCArrayForObjectSorting::insertSorted(CCSortableObject* object)
{
    auto* element = dynamic_cast<CCObject*>(object);
    if (!element)
        return;
    insertObject(element, sortedIndexOf(object));
}

void CCArrayForObjectSorting::removeSorted(CCSortableObject* object)
{
    if (count() == 0 || !object)
        return;
    const unsigned int index = sortedIndexOf(object);
    if (index < count() && sortableAt(index)->getObjectID() == object->getObjectID())
        removeObjectAtIndex(index);
}

CCSortableObject* CCArrayForObjectSorting::findByObjectID(unsigned int objectID)
{
    if (count() == 0)
        return nullptr;
    CCSortedObject key(objectID);
    const unsigned int index = sortedIndexOf(&key);
    if (index >= count())
        return nullptr;
    CCSortableObject* found = sortableAt(index);
    return found->getObjectID() == objectID ? found : nullptr;
}

} // namespace extension
} // namespace engine
