// CCSet: a set of engine objects in ascending address order, holding one reference per
// object (the set of touches of one touch event, mainly).
#pragma once

#include <set>

#include "engine/base/CCObject.h"

namespace engine {

typedef std::set<CCObject*>::iterator CCSetIterator;

class CCSet : public CCObject
{
  public:
    CCSet();
    // Holds the other set's objects, each retained once more.
    CCSet(const CCSet& other);
    ~CCSet() override;

    static CCSet* create();

    // New sets with the same objects, owned by the caller.
    CCSet* copy();
    CCSet* mutableCopy();

    int count() const;
    // Retains the object; adding an object already held keeps one entry (and the extra reference).
    void addObject(CCObject* object);
    // Unlists and releases the object; nothing when the set does not hold it.
    void removeObject(CCObject* object);
    // Releases and unlists every object.
    void removeAllObjects();
    bool containsObject(CCObject* object) const;
    // The object with the lowest address, or null when empty.
    CCObject* anyObject() const;

    CCSetIterator beginIterator();
    CCSetIterator endIterator();
    CCSetIterator begin() { return beginIterator(); }
    CCSetIterator end() { return endIterator(); }

    void receiveVisitor(CCDataVisitor& visitor) override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    CCSet& operator=(const CCSet&) = delete;

  private:
    std::set<CCObject*>* m_pSet;
};

} // namespace engine
