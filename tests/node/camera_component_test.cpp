// A node's camera and its component container.
#include <string>
#include <vector>

#include "engine/base/CCString.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCComponent.h"
#include "engine/runtime/CCComponentContainer.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"
#include "host/MatrixKit.h"
#include "tests/node/NodeTestSupport.h"

using namespace engine;
using nodetest::NodeTest;

namespace {

// An empty fixture: each camera test gets a fresh fake script engine from NodeTest, and the
// autorelease pool is popped in TearDown, which is what reclaims the created nodes.
class CameraTest : public NodeTest
{
};

TEST_F(CameraTest, FreshCameraIsCleanIdentity)
{
    CCNode* node = CCNode::create();
    CCCamera* camera = node->getCamera();
    EXPECT_EQ(node->getCamera(), camera); // created once
    EXPECT_STREQ(camera->description()->getCString(), "<CCCamera | center = (0.00,0.00,0.00)>");
    EXPECT_FALSE(camera->isDirty());
    float x, y, z;
    camera->getEyeXYZ(&x, &y, &z);
    // A fresh camera sits at the default eye distance on z with y as its up axis and a centre at
    // the origin, yet it is not dirty.
    EXPECT_EQ(z, CCCamera::getZEye());
    camera->getUpXYZ(&x, &y, &z);
    EXPECT_EQ(y, 1.f);

    // Loading the identity first makes the matrix read back equal to exactly what locate
    // multiplied in; a clean camera adds nothing.
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    camera->locate();
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    EXPECT_TRUE(kmMat4IsIdentity(&m));
}

TEST_F(CameraTest, DirtyCameraRebuildsOnceThenReuses)
{
    // Made with new rather than create, so the test owns the one reference and drops it with
    // release at the end.
    CCCamera* camera = new CCCamera();
    camera->setEyeXYZ(0, 0, 10);
    EXPECT_TRUE(camera->isDirty());
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    // Locate rebuilds the dirty lookup matrix from the eye at (0, 0, 10) looking at the origin, so
    // its z translation, element 14, is -10.
    camera->locate();
    EXPECT_FALSE(camera->isDirty());
    EXPECT_NEAR(camera->getLookupMatrix()[14], -10, 1e-5f);

    camera->locate(); // multiplies the cached matrix again
    kmMat4 m;
    kmGLGetMatrix(KM_GL_MODELVIEW, &m);
    // The identity times the cached matrix twice gives -10 + -10 = -20.
    EXPECT_NEAR(m.mat[14], -20, 1e-5f);
    // Puts the modelview back to the identity so later tests do not start from a moved matrix.
    kmGLLoadIdentity();

    // After restore the camera is still clean and its lookup matrix carries no z translation.
    camera->restore();
    EXPECT_FALSE(camera->isDirty());
    EXPECT_EQ(camera->getLookupMatrix()[14], 0.f);
    camera->release();
}

// A component that logs its hooks and frame times.
class LogComponent : public CCComponent
{
  public:
    // The log is borrowed from the test, so the vector must outlive every hook the component runs.
    LogComponent(const char* name, std::vector<std::string>* log) : m_log(log) { setComponentName(name); }
    // The component is autoreleased, so the fixture's pool pop frees it unless a container still
    // holds it.
    static LogComponent* make(const char* name, std::vector<std::string>* log)
    {
        LogComponent* c = new LogComponent(name, log);
        c->autorelease();
        return c;
    }
    // Each hook appends one entry in call order, so the tests compare whole logs to check the
    // order of attach, tick and detach.
    void onAttached() override { m_log->push_back(std::string("attach ") + componentName()); }
    void onDetached() override { m_log->push_back(std::string("detach ") + componentName()); }
    void update(float) override { m_log->push_back(std::string("tick ") + componentName()); }

  private:
    std::vector<std::string>* m_log;
};

class ComponentTest : public NodeTest
{
};

TEST_F(ComponentTest, InsertLookupAndDrop)
{
    std::vector<std::string> log;
    CCNode* node = CCNode::create();
    CCComponentContainer container(node);
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(container.lookupComponent("a"), nullptr);
    // A null name is looked up like a missing one and gives null.
    EXPECT_EQ(container.lookupComponent(nullptr), nullptr);

    LogComponent* a = LogComponent::make("a", &log);
    LogComponent* duplicate = LogComponent::make("a", &log);
    EXPECT_TRUE(container.insertComponent(a));
    // A second component with a name already present is refused, and the refused one gets no owner
    // node.
    EXPECT_FALSE(container.insertComponent(duplicate));
    EXPECT_EQ(duplicate->ownerNode(), nullptr);
    EXPECT_EQ(a->ownerNode(), node);
    EXPECT_EQ(container.lookupComponent("a"), a);

    EXPECT_FALSE(container.dropComponent("b"));
    // Names must match exactly: a trailing space finds nothing.
    EXPECT_FALSE(container.dropComponent("a "));
    EXPECT_TRUE(container.dropComponent("a"));
    EXPECT_EQ(a->ownerNode(), nullptr);
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(log, (std::vector<std::string>{"attach a", "detach a"}));
    // Clears any frame update the insert scheduled on the node, so the shared scheduler keeps no
    // entry for it after the test.
    node->unscheduleUpdate();
}

TEST_F(ComponentTest, NodeTicksComponentsUntilAllAreDropped)
{
    std::vector<std::string> log;
    CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
    CCNode* node = CCNode::create();
    // The node is put in the running state before components are added; onExit at the end undoes
    // it.
    node->onEnter();
    EXPECT_TRUE(node->insertComponent(LogComponent::make("a", &log)));
    EXPECT_TRUE(node->insertComponent(LogComponent::make("b", &log)));
    // One scheduler step ticks both components in insertion order, after both attach hooks ran.
    scheduler->update(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"attach a", "attach b", "tick a", "tick b"}));

    log.clear();
    // Detaching all components runs the detach hooks in insertion order and also drops the node's
    // frame update.
    node->detachAllComponents();
    EXPECT_EQ(log, (std::vector<std::string>{"detach a", "detach b"}));

    // The frame update is gone: a component added now is not ticked.
    log.clear();
    EXPECT_TRUE(node->insertComponent(LogComponent::make("c", &log)));
    scheduler->update(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"attach c"});
    // Dropping c leaves the container empty before the node leaves the running state.
    EXPECT_TRUE(node->dropComponent("c"));
    node->onExit();
}

} // namespace
