// Fixture of the label tests that draw: a GL context, a content scale of 1 before and after
// each test, and the test's autoreleased objects released.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCDirector.h"
#include "tests/render/RenderTestSupport.h"

namespace labeltest {

class ScaledLabelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(rendertest::ensureGLContext());
        engine::CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
    }
    void TearDown() override
    {
        engine::CCDirector::sharedDirector()->setContentScaleFactor(1.0f);
        engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
    }
};

} // namespace labeltest
