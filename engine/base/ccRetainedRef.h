// A scoped strong reference: retains on construction and copy, releases on destruction, so a
// walk over listeners keeps what it calls alive whatever the listeners do. As a member it
// stands in for a plain pointer to a part the owner must keep, such as a node that scripts
// can reach through the node tree and take out of it.
#pragma once

#include <utility>

namespace engine {

template <class T> class RetainedRef
{
  public:
    RetainedRef() = default;
    explicit RetainedRef(T* object) : m_object(object)
    {
        if (m_object)
            m_object->retain();
    }
    // Takes over the reference of an object just made with `new`, without one of its own.
    static RetainedRef adopt(T* object)
    {
        RetainedRef ref;
        ref.m_object = object;
        return ref;
    }
    RetainedRef(const RetainedRef& other) : RetainedRef(other.m_object) {}
    RetainedRef(RetainedRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    RetainedRef& operator=(RetainedRef other)
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~RetainedRef()
    {
        if (m_object)
            m_object->release();
    }
    RetainedRef& operator=(T* object) { return *this = RetainedRef(object); }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    operator T*() const { return m_object; }

  private:
    T* m_object = nullptr;
};

// A hold on `object` over a call whose callees (script handlers) may let go of it. An object
// whose destructor is running has no references left and is not held: nothing can destroy it
// again, and a retain and release would.
template <class T> RetainedRef<T> holdAlive(T* object)
{
    return RetainedRef<T>(object && object->retainCount() > 0 ? object : nullptr);
}

} // namespace engine
