// CCClippingNode: one stencil bit per nesting level, the GL stencil state restored exactly.
#include "engine/render/CCClippingNode.h"

#include <GLES2/gl2.h>

#include "engine/base/CCArray.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/runtime/CCDirector.h"
#include "host/MatrixKit.h"

namespace engine {

namespace {

int s_stencilBits = -1;
int s_layer = -1;

// The stencil state a clipping node changes, as found before it.
struct StencilState
{
    GLboolean enabled = GL_FALSE;
    GLint writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, depthFail = 0, depthPass = 0;
    GLboolean depthWriteMask = GL_TRUE;

    void save()
    {
        enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &func);
        glGetIntegerv(GL_STENCIL_REF, &ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &depthPass);
    }

    void restore() const
    {
        glStencilFunc(GLenum(func), ref, GLuint(valueMask));
        glStencilOp(GLenum(fail), GLenum(depthFail), GLenum(depthPass));
        glStencilMask(GLuint(writeMask));
        if (!enabled)
            glDisable(GL_STENCIL_TEST);
    }
};

// The stencil bits of the window's surface (framebuffer 0), whatever capture (a render
// texture's, a grid's) is bound while the first clipping node is made.
GLint windowStencilBits()
{
    GLint bound = 0, bits = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    return bits;
}

void setProgramRecursively(CCNode* node, CCGLProgram* program)
{
    node->setShaderProgram(program);
    CCArray* children = node->getChildren();
    if (!children)
        return;
    for (unsigned int i = 0; i < children->count(); ++i)
        setProgramRecursively(static_cast<CCNode*>(children->objectAtIndex(i)), program);
}

} // namespace

CCClippingNode::~CCClippingNode()
{
    if (m_pStencil)
        m_pStencil->release();
}

CCClippingNode* CCClippingNode::create()
{
    return create(nullptr);
}

CCClippingNode* CCClippingNode::create(CCNode* stencil)
{
    CCClippingNode* node = new CCClippingNode();
    if (!node->init(stencil)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool CCClippingNode::init()
{
    return init(nullptr);
}

bool CCClippingNode::init(CCNode* stencil)
{
    setStencil(stencil);
    m_fAlphaThreshold = 1;
    m_bInverted = false;
    if (s_stencilBits < 0)
        s_stencilBits = windowStencilBits();
    return m_pStencil == stencil;
}

int CCClippingNode::stencilBits()
{
    return s_stencilBits;
}

int CCClippingNode::currentLayer()
{
    return s_layer;
}

void CCClippingNode::setStencil(CCNode* stencil)
{
    if (stencil == m_pStencil || !linkNode(m_pStencil, stencil, "ClippingNode: the stencil"))
        return;
    if (stencil)
        stencil->retain();
    if (m_pStencil)
        m_pStencil->release();
    m_pStencil = stencil;
}

void CCClippingNode::onEnter()
{
    CCNode::onEnter();
    if (m_pStencil)
        m_pStencil->onEnter();
}

void CCClippingNode::onEnterTransitionDidFinish()
{
    CCNode::onEnterTransitionDidFinish();
    if (m_pStencil)
        m_pStencil->onEnterTransitionDidFinish();
}

void CCClippingNode::onExitTransitionDidStart()
{
    if (m_pStencil)
        m_pStencil->onExitTransitionDidStart();
    CCNode::onExitTransitionDidStart();
}

void CCClippingNode::onExit()
{
    if (m_pStencil)
        m_pStencil->onExit();
    CCNode::onExit();
}

void CCClippingNode::visit()
{
    if (s_stencilBits < 1) {
        CCNode::visit(); // no stencil buffer: unclipped
        return;
    }
    if (!m_pStencil || !m_pStencil->isVisible()) {
        if (m_bInverted)
            CCNode::visit(); // everything lies outside an empty stencil
        return;
    }
    if (s_layer + 1 == s_stencilBits) {
        CCNode::visit(); // every bit is taken by the enclosing nodes
        return;
    }
    visitClipped();
}

void CCClippingNode::visitClipped()
{
    ++s_layer;
    const GLuint mask = s_layer < 32 ? 1u << s_layer : 0u;
    const GLuint maskBelow = mask - 1;
    const GLuint maskUpTo = mask | maskBelow;

    StencilState saved;
    saved.save();
    glEnable(GL_STENCIL_TEST);
    glStencilMask(mask);
    glClear(GL_STENCIL_BUFFER_BIT); // only this layer's bit, through the write mask
    glGetBooleanv(GL_DEPTH_WRITEMASK, &saved.depthWriteMask);
    glDepthMask(GL_FALSE);

    // Layer initialisation: the bit becomes 1 over the screen when inverted, else stays 0.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    glStencilOp(m_bInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    const CCSize window = CCDirector::sharedDirector()->getWinSize();
    ccDrawSolidRect(CCPointZero, CCPoint(window.width, window.height), ccColor4F{1, 1, 1, 1});

    // The stencil's pixels set the bit (or clear it when inverted).
    glStencilOp(m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    if (m_fAlphaThreshold < 1) {
        CCGLProgram* program =
            CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
        if (program) {
            program->activate();
            program->setUniformFloat(glGetUniformLocation(program->getProgram(), kCCUniformAlphaTestValue),
                                     m_fAlphaThreshold);
            setProgramRecursively(m_pStencil, program);
        }
    }
    kmGLPushMatrix();
    transform();
    m_pStencil->visit();
    kmGLPopMatrix();
    glDepthMask(saved.depthWriteMask);

    // Content: drawn where this layer's bit and every enclosing layer's bit are set.
    glStencilFunc(GL_EQUAL, GLint(maskUpTo), maskUpTo);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    CCNode::visit();

    saved.restore();
    --s_layer;
}

} // namespace engine
