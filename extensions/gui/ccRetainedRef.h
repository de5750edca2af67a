// A scoped strong reference: retains on construction and copy, releases on destruction, so a
// walk over listeners keeps what it calls alive whatever the listeners do.
#pragma once

#include <utility>

namespace engine {
namespace extension {

template <class T> class RetainedRef
{
  public:
    RetainedRef() = default;
    explicit RetainedRef(T* object) : m_object(object)
    {
        if (m_object)
            m_object->retain();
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
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

  private:
    T* m_object = nullptr;
};

} // namespace extension
} // namespace engine
