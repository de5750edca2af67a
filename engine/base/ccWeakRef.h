// A link to an object that holds no reference and turns null when the object is deleted: an
// action's target, a bone's armature, a delegate. Code and scripts that read such a link after
// its object went find null, never the freed object.
//
// The object keeps the links to it in an intrusive list (CCObject::m_pWeakLinks), so making,
// moving and dropping a link costs a few pointer writes and allocates nothing. Links belong to
// the thread that uses their object, as the object's reference count does.
#pragma once

#include <type_traits>

#include "engine/base/CCObject.h"

namespace engine {

// The part of a weak link the object sees: it clears each one as it goes.
class ccWeakLink
{
  protected:
    ccWeakLink() = default;
    ~ccWeakLink() { detach(); }

    // Links this to `object`, which `typed` points into (both may be null), dropping any
    // earlier link.
    void attach(CCObject* object, const void* typed);
    void detach();

    CCObject* m_pLinked = nullptr;
    // The pointer the owner gave, as its own type; cleared with m_pLinked.
    void* m_pTyped = nullptr;

  private:
    ccWeakLink* m_pPrevious = nullptr;
    ccWeakLink* m_pNext = nullptr;

    friend class CCObject;
};

// T is an engine object, or an interface an engine object implements (a delegate): the link
// then follows the object behind it, found with dynamic_cast. An implementation that is no
// engine object is kept as a plain pointer, as nothing tells when it goes.
template <class T> class WeakRef final : private ccWeakLink
{
  public:
    WeakRef() = default;
    WeakRef(T* object) { set(object); } // NOLINT: stands in for a plain pointer
    WeakRef(const WeakRef& other) : ccWeakLink() { set(other.get()); }
    WeakRef& operator=(const WeakRef& other)
    {
        set(other.get());
        return *this;
    }
    WeakRef& operator=(T* object)
    {
        set(object);
        return *this;
    }
    ~WeakRef() = default;

    T* get() const { return static_cast<T*>(m_pTyped); }
    T* operator->() const { return get(); }
    operator T*() const { return get(); }

  private:
    void set(T* object) { attach(engineObject(object), object); }

    static CCObject* engineObject(T* object)
    {
        if constexpr (std::is_base_of<CCObject, T>::value)
            return object;
        else
            return dynamic_cast<CCObject*>(object);
    }
};

} // namespace engine
