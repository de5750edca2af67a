// Helpers for the base-type tests: an object that reports its destruction, and a fixture
// that gives each test a fresh autorelease pool stack.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCObject.h"

namespace basetest {

// Sets *destroyed when destroyed; counts every destruction in destroyedCount.
class Probe : public engine::CCObject
{
  public:
    explicit Probe(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~Probe() override
    {
        ++destroyedCount;
        if (m_destroyed)
            *m_destroyed = true;
    }
    static Probe* create(bool* destroyed = nullptr)
    {
        Probe* probe = new Probe(destroyed);
        probe->autorelease();
        return probe;
    }
    static inline int destroyedCount = 0;

  private:
    bool* m_destroyed;
};

// Each test starts with one pushed pool and ends by destroying the whole stack, so objects a
// test autoreleases are released before the next test.
class PooledTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        engine::CCAutoreleasePoolStack::purgePoolStack();
        engine::CCAutoreleasePoolStack::sharedPoolStack()->push();
    }
    void TearDown() override { engine::CCAutoreleasePoolStack::purgePoolStack(); }

    static void drain() { engine::CCAutoreleasePoolStack::sharedPoolStack()->pop(); }
};

} // namespace basetest
