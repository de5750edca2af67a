// The render-node bindings from Lua: the registration of the matrix, view, colour-protocol,
// file, drawing, render-texture, progress, text-field, camera and spline groups; the matrix
// array and stack; the view, colour protocol and file utilities; the drawing primitives'
// checks; render textures saved inside the writable folder only; progress timers drawn.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/actions/CCActionCatmullRom.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"
#include "host/MatrixKit.h"
#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/luascene/luascene_support.h"
#include "tests/support/LuaRegistrationAudit.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using luatest::Names;
using luatest::positionOf;

namespace {

using RenderNodeBindings = luascene::SceneTest;

TEST(RenderNodeRegistration, ClassesInOrderWithBasesAndCounts)
{
    // Every registration call on this state is logged, so the audit can be read back after the
    // state is closed.
    lua_State* L = luatest::newLoggedState();
    registerEngineLuaModule(L);
    luatest::RegistrationAudit audit = luatest::readRegistrationLog(L);
    lua_close(L);
    struct Expected
    {
        const char* name;
        // An empty string skips the order check, so "kmMat4" is only required to be present.
        const char* after; // registered after this class
        const char* base;
        int functions;
    };
    // The counts include each overload, so CCRenderTexture's 16 counts beginWithClear three times,
    // saveToFile twice and create three times.
    const Expected expected[] = {
        {"kmMat4", "", "", 0},
        {"CCEGLViewProtocol", "CCString", "", 12},
        {"CCEGLView", "CCEGLViewProtocol", "CCEGLViewProtocol", 1},
        {"CCRGBAProtocol", "CCEGLView", "", 14},
        {"CCFileUtils", "CCRGBAProtocol", "", 11},
        {"CCRenderTexture", "CCTextureCache", "CCNode", 16},
        {"CCActionCamera", "CCCallFuncN", "CCActionInterval", 2},
        {"CCOrbitCamera", "CCActionCamera", "CCActionCamera", 2},
        {"CCPointArray", "CCOrbitCamera", "CCObject", 12},
        {"CCCardinalSplineTo", "CCPointArray", "CCActionInterval", 4},
        {"CCCardinalSplineBy", "CCCardinalSplineTo", "CCCardinalSplineTo", 2},
        {"CCCatmullRomTo", "CCCardinalSplineBy", "CCCardinalSplineTo", 1},
        {"CCCatmullRomBy", "CCCatmullRomTo", "CCCardinalSplineBy", 1},
        {"CCProgressTo", "CCPageTurn3D", "CCActionInterval", 1},
        {"CCProgressFromTo", "CCProgressTo", "CCActionInterval", 1},
        {"CCProgressTimer", "CCParticleBatchNode", "CCNodeRGBA", 21},
        {"CCTextFieldTTF", "CCProgressTimer", "CCLabelTTF", 11},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // positionOf gives a negative index for a name that was never registered, which the next
        // assert stops on.
        const int at = positionOf(audit.classOrder, e.name);
        ASSERT_GE(at, 0);
        // When the predecessor is also missing, its position of -1 plus 1 gives 0, which cannot
        // equal a registered position above zero.
        if (*e.after) {
            EXPECT_EQ(positionOf(audit.classOrder, e.after) + 1, at);
        }
        const luatest::RegisteredClass& record = audit.classes[e.name];
        EXPECT_EQ(record.base, e.base);
        // None of these classes is registered with a collector hook.
        EXPECT_FALSE(record.collector);
        EXPECT_EQ(static_cast<int>(record.functions.size()), e.functions);
    }
    EXPECT_EQ(audit.classes["kmMat4"].variables, Names{"mat"});
    EXPECT_EQ(audit.classes["CCRenderTexture"].functions,
              (Names{"getSprite", "setSprite", "begin", "endToLua", "beginWithClear", "beginWithClear",
                     "beginWithClear", "clear", "clearDepth", "clearStencil", "newCCImage", "saveToFile", "saveToFile",
                     "create", "create", "create"}));

    const Names drawing = {"ccDrawPoint",      "ccDrawPoints",      "ccDrawLine",       "ccDrawRect",
                           "ccDrawSolidRect",  "ccDrawPoly",        "ccDrawSolidPoly",  "ccDrawCircle",
                           "ccDrawQuadBezier", "ccDrawCubicBezier", "ccDrawCatmullRom", "ccDrawCardinalSpline",
                           "ccDrawColor4B",    "ccDrawColor4F",     "ccPointSize"};
    // The drawing group must come after ccpIntersectPoint and form one run of 15 names, with
    // __CCAffineTransformMake right after it.
    const int first = positionOf(audit.globalFunctions, "ccDrawPoint");
    ASSERT_GT(first, positionOf(audit.globalFunctions, "ccpIntersectPoint"));
    EXPECT_EQ(Names(audit.globalFunctions.begin() + first, audit.globalFunctions.begin() + first + 15), drawing);
    EXPECT_EQ(audit.globalFunctions[first + 15], "__CCAffineTransformMake");
}

TEST_F(RenderNodeBindings, MatrixArrayAndStack)
{
    // The matrix lives on the C++ side, and the global m is a view of it, so writes from Lua show
    // up in matrix.mat.
    kmMat4 matrix{};
    tolua_pushusertype(L, &matrix, "kmMat4");
    lua_setglobal(L, "m");
    // The index expression goes inside a function literal, and the chunk position is stripped so
    // the message can be compared in full.
    auto arrayError = [&](const std::string& index) {
        return luatest::withoutChunkPosition(errorOf("function() return m.mat[" + index + "] end"));
    };
    // Valid indices are 0 to 15, so 16 and -1 are both refused.
    EXPECT_EQ(arrayError("16"), "array indexing out of range.");
    EXPECT_EQ(arrayError("-1"), "array indexing out of range.");
    EXPECT_EQ(arrayError("'x'"), "invalid type in array indexing.\n     value is 'string'; 'number' expected.\n");
    // Assigning a string is not an error; the slot is written with 0, as checked two lines below.
    ASSERT_EQ(run("m.mat[15] = 7.5; m.mat[3] = 'x'"), "");
    // The fractional index 15.9 is truncated to 15 and reads back the 7.5 stored there.
    EXPECT_EQ(eval("m.mat[15.9]"), "7.5");
    EXPECT_EQ(matrix.mat[3], 0.0f) << "a value that is no number stores 0";

    // The matrix is read between the push and the pop, so m holds the rotated matrix while the
    // stack is left as it was.
    ASSERT_EQ(run("kmGLMatrixMode(5888); kmGLPushMatrix(); kmGLLoadIdentity(); kmGLRotatef(90, 0, 0, 1)"
                  "; kmGLGetMatrix(5888, m); kmGLPopMatrix()"),
              "");
    // A turn about z puts the cosine and sine of the angle in the first column.
    EXPECT_NEAR(matrix.mat[0], std::cos(90 * 0.017453f), 1e-6);
    EXPECT_NEAR(matrix.mat[1], std::sin(90 * 0.017453f), 1e-6);
    matrix.mat[0] = 42;
    ASSERT_EQ(run("kmGLGetMatrix(1234, m)"), "");
    EXPECT_EQ(matrix.mat[0], 42) << "an unknown mode leaves the matrix as it was";

    // The push, translate and pop are done from Lua, then checked from C++, and the modelview
    // matrix must be unchanged.
    kmMat4 before, after;
    kmGLGetMatrix(host::KM_GL_MODELVIEW, &before);
    ASSERT_EQ(run("kmGLPushMatrix(); kmGLTranslatef(10, 0, 0); kmGLPopMatrix()"), "");
    kmGLGetMatrix(host::KM_GL_MODELVIEW, &after);
    EXPECT_TRUE(kmMat4AreEqual(&before, &after));
    // Each call that takes a matrix refuses nil with a message rather than reading through it.
    for (const char* call : {"kmGLLoadMatrix, nil", "kmGLMultMatrix, nil", "kmGLGetMatrix, 5888, nil"}) {
        EXPECT_NE(errorOf(call).find("the matrix is nil"), std::string::npos) << call;
    }
    // A missing fourth argument is reported as '[no object]', not as nil.
    EXPECT_EQ(errorOf("kmGLRotatef, 90, 0, 0"),
              "error in function 'kmGLRotatef'.\n     argument #4 is '[no object]'; 'number' expected.\n");
}

// A scheduled function that pushes a million matrices, moves the top one and leaves the
// projection stack current, every frame: each frame still draws the scene in place, from
// stacks put back to one matrix each, with one log line and without the pushes piling up.
TEST_F(RenderNodeBindings, MatricesAScriptLeavesPushedArePutBackEachFrame)
{
    ASSERT_EQ(run("scene = CCScene:create(); scene:addChild(CCLayerColor:create(ccc4(0, 0, 255, 255)))"
                  "; square = CCLayerColor:create(ccc4(255, 0, 0, 255), 100, 100); square:setPosition(ccp(270, 430))"
                  "; scene:addChild(square); CCDirector:sharedDirector():runWithScene(scene)"
                  "; leaky = CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()"
                  "    for i = 1, 1000000 do kmGLPushMatrix() end"
                  "    kmGLTranslatef(200, 0, 0); kmGLMatrixMode(5889); kmGLPushMatrix()"
                  "  end, 0, false)"),
              "");
    // The square spans x 270 to 370 and y 430 to 530 in design space, so y 480 is its middle row,
    // shifted by the letterbox.
    const int y = luascene::kLetterbox + 480;
    // Capture starts before the first frame so that the one warning the leak causes is in the log.
    testing::internal::CaptureStderr();
    luascene::drawFrame();
    // The memory baseline is taken after the first frame, so frames 2 to 4 may grow it by at most
    // 64 MiB (64 << 20).
    const size_t afterFirst = testsupport::residentBytes();
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        // Frame 1 was already drawn above to take the baseline.
        if (frame > 1)
            luascene::drawFrame();
        EXPECT_EQ(luascene::surfacePixel(320, y), (std::vector<uint8_t>{255, 0, 0, 255})) << "the square in place";
        // x 520 is 320 + 200, where the square would land if the script's translation survived
        // into the draw.
        EXPECT_EQ(luascene::surfacePixel(520, y), (std::vector<uint8_t>{0, 0, 255, 255})) << "not 200 to the right";
        // After each frame all three stacks are back to depth 1, whatever the script pushed or
        // left current.
        for (unsigned int mode : {host::KM_GL_MODELVIEW, host::KM_GL_PROJECTION, host::KM_GL_TEXTURE})
            EXPECT_EQ(kmGLStackDepth(mode), 1u) << mode;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_LT(testsupport::residentBytes(), afterFirst + (64u << 20)) << "three frames of a million pushes each";
    const std::string line = "matrices were pushed and never popped";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once";
    // The entry is unscheduled so that it does not run during later tests that draw frames.
    ASSERT_EQ(run("CCDirector:sharedDirector():getScheduler():unscheduleScriptEntry(leaky)"), "");
}

// Two million pushes in one frame, as a runaway script loop makes them: the stack stops at its
// cap, the matching pops take back the refused pushes first so the matrix under them comes
// back as it was, and the next frame draws the scene in place with one log line.
TEST_F(RenderNodeBindings, PushesPastTheStackCapAreRefusedAndPairedWithTheirPops)
{
    ASSERT_EQ(run("scene = CCScene:create(); scene:addChild(CCLayerColor:create(ccc4(0, 0, 255, 255)))"
                  "; square = CCLayerColor:create(ccc4(255, 0, 0, 255), 100, 100); square:setPosition(ccp(270, 430))"
                  "; scene:addChild(square); CCDirector:sharedDirector():runWithScene(scene)"),
              "");
    // One frame first, so the depth read next is the depth a frame normally leaves.
    luascene::drawFrame();
    host::kmMat4 before;
    kmGLGetMatrix(host::KM_GL_MODELVIEW, &before);
    const unsigned int bottom = kmGLStackDepth(host::KM_GL_MODELVIEW);
    // The translation goes onto the top after the cap is reached.
    ASSERT_EQ(run("for i = 1, 2000000 do kmGLPushMatrix() end; kmGLTranslatef(200, 0, 0)"), "");
    const unsigned int capped = kmGLStackDepth(host::KM_GL_MODELVIEW);
    // The cap must be above 4096 and at most 65536.
    EXPECT_GT(capped, 4096u) << "deep enough for any scene";
    EXPECT_LE(capped, 65536u) << "two million pushes do not all stay";
    EXPECT_TRUE(kmGLPushesRefused());
    // Two million pops take back the refused pushes first, so exactly the pushes that were kept
    // get popped.
    ASSERT_EQ(run("for i = 1, 2000000 do kmGLPopMatrix() end"), "");
    EXPECT_EQ(kmGLStackDepth(host::KM_GL_MODELVIEW), bottom);
    host::kmMat4 after;
    kmGLGetMatrix(host::KM_GL_MODELVIEW, &after);
    // The matrix under the pushes is bitwise as before, so the translate did not leak into it.
    EXPECT_TRUE(host::kmMat4AreEqual(&before, &after)) << "the translation went with the last pushed matrix";

    // This time the pushes are left in place for the frame code to clear.
    ASSERT_EQ(run("for i = 1, 2000000 do kmGLPushMatrix() end"), "");
    testing::internal::CaptureStderr();
    luascene::drawFrame();
    // Two frames: the first puts the stack back and logs; the second must not log again.
    luascene::drawFrame();
    const std::string log = testing::internal::GetCapturedStderr();
    const int y = luascene::kLetterbox + 480;
    EXPECT_EQ(luascene::surfacePixel(320, y), (std::vector<uint8_t>{255, 0, 0, 255})) << "the square in place";
    EXPECT_EQ(kmGLStackDepth(host::KM_GL_MODELVIEW), 1u);
    // The refused flag is cleared along with the stack.
    EXPECT_FALSE(kmGLPushesRefused());
    const std::string line = "a matrix stack reached its depth cap";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once";
}

TEST_F(RenderNodeBindings, ViewColourProtocolAndFileUtilities)
{
    // getScaleX is expected to stay 1 after this call.
    ASSERT_EQ(run("v = CCEGLView:sharedOpenGLView(); v:setDesignResolutionSize(640, 960, 2.7)"), "");
    EXPECT_EQ(eval("tolua.type(v) .. ' ' .. v:getDesignResolutionSize().width .. ' ' .. v:getScaleX()"),
              "CCEGLView 640 1");
    // The frame size comes back as a const value, while the visible size is a plain CCSize.
    EXPECT_EQ(eval("tolua.type(v:getFrameSize()) .. ' ' .. tolua.type(v:getVisibleSize())"), "const CCSize CCSize");
    EXPECT_NE(errorOf("v.setTouchDelegate, v, nil").find("the delegate is nil"), std::string::npos);

    // The __CCRGBAProtocol__ field gives the node seen through its colour protocol; c is taken
    // before setColor.
    ASSERT_EQ(run("n = CCNodeRGBA:create(); p = n.__CCRGBAProtocol__; p:setOpacity(256); c = p:getColor()"
                  "; p:setColor(ccc3(1, 2, 3))"),
              "");
    // Opacity 256 wraps to 0 in a byte, and c reads 1, 2, 3 although it was taken before the set,
    // so c is a live view of the colour, not a copy.
    EXPECT_EQ(eval("p:getOpacity() .. ' ' .. c.r .. c.g .. c.b"), "0 123");
    EXPECT_EQ(eval("tolua.type(p) .. ' ' .. tolua.type(c)"), "CCRGBAProtocol const ccColor3B");

    ASSERT_EQ(run("fu = CCFileUtils:sharedFileUtils(); w = fu:getWritablePath()"), "");
    // The writable path is the same on each call and ends in a slash, which is why "shot.png" can
    // be appended directly below.
    EXPECT_EQ(eval("w == CCFileUtils:sharedFileUtils():getWritablePath() and w:sub(-1)"), "/");
    EXPECT_NE(errorOf("fu.fullPathForFilename, fu, nil").find("the file name is nil"), std::string::npos);
    EXPECT_NE(errorOf("fu.addSearchPath, fu, nil").find("the path is nil"), std::string::npos);
    // A handle kept across a purge reaches the new instance, never the destroyed one.
    ASSERT_EQ(run("CCFileUtils:purgeFileUtils(); fu:setPopupNotify(false)"), "");
    EXPECT_EQ(eval("fu:isPopupNotify()"), "false");
    EXPECT_FALSE(CCFileUtils::sharedFileUtils()->isPopupNotify());
    // Restores the default for other tests, since the purge left the flag false on the new
    // instance.
    CCFileUtils::sharedFileUtils()->setPopupNotify(true);
}

TEST_F(RenderNodeBindings, DrawingPrimitivesConvertAndRefuseTheirArguments)
{
    // Alpha 300 wraps to 44 (300 - 256), giving 44/255, while red 255 becomes 1.0.
    ASSERT_EQ(run("ccDrawColor4B(255, 0, 0, 300)"), "");
    EXPECT_FLOAT_EQ(ccDrawCurrentColor().a, 44.0f / 255.0f);
    EXPECT_FLOAT_EQ(ccDrawCurrentColor().r, 1);
    // These calls cover the circle with and without its extra scale arguments, and single points
    // passed where counts are larger; all must finish without an error.
    ASSERT_EQ(run("ccDrawCircle(ccp(5, 5), 3, 0, 8, false); ccDrawCircle(ccp(5, 5), 3, 0, 8, true, 2, 0.5)"
                  "; ccDrawPoints(ccp(1, 1), 50); ccDrawPoly(ccp(1, 1), 9, true)"
                  "; ccDrawSolidPoly(ccp(1, 1), 3, ccc4f(1, 1, 1, 1)); ccDrawLine(ccp(0, 0), ccp(9, 9))"),
              "");
    ASSERT_EQ(run("a = CCPointArray:create(3); a:addControlPoint(ccp(0, 0)); a:addControlPoint(ccp(9, 9))"
                  "; ccDrawCatmullRom(a, 8); ccDrawCardinalSpline(a, 0.2, 8)"),
              "");
    // errorOf takes a callable and its arguments, so each refusal is checked through the binding's
    // own message.
    EXPECT_NE(errorOf("ccDrawPoints, nil, 3").find("the point is nil"), std::string::npos);
    EXPECT_NE(errorOf("ccDrawCatmullRom, CCPointArray:create(0), 4").find("the point array is empty"),
              std::string::npos);
    EXPECT_NE(errorOf("ccDrawCardinalSpline, nil, 0.5, 4").find("the point array is nil"), std::string::npos);
    EXPECT_EQ(errorOf("ccDrawLine, ccp(0, 0), nil"),
              "error in function 'ccDrawLine'.\n     argument #2 is 'nil'; 'value' expected.\n");
    // Resets the draw colour to opaque white so later drawing is not tinted by the red set above.
    ccDrawColor4F(1, 1, 1, 1);
}

TEST_F(RenderNodeBindings, PointArraysAndSplineActions)
{
    ASSERT_EQ(run("a = CCPointArray:create(0); a:addControlPoint(ccp(0, 0)); a:addControlPoint(ccp(100, 0))"
                  "; a:addControlPoint(ccp(100, 100))"),
              "");
    // Index 99 is past the end and reads the last point, (100, 100); reversing puts that point at
    // index 0.
    EXPECT_EQ(
        eval("a:count() .. ' ' .. a:getControlPointAtIndex(99).y .. ' ' .. a:reverse():getControlPointAtIndex(0).y"),
        "3 100 100");
    EXPECT_NE(errorOf("CCPointArray:create(0).getControlPointAtIndex, CCPointArray:create(0), 0").find("empty"),
              std::string::npos);
    EXPECT_EQ(eval("tolua.type(a:getControlPoints())"), "const std::vector<CCPoint*>");
    EXPECT_NE(errorOf("a.setControlPoints, a, nil").find("the point list is nil"), std::string::npos);
    // A Catmull-Rom action built on an empty array is refused and gives nil.
    EXPECT_EQ(eval("CCCatmullRomTo:create(1, CCPointArray:create(0))"), "nil");
    ASSERT_EQ(run("node = CCNode:create(); s = CCCardinalSplineTo:create(2, a, 0.5)"), "");
    auto* spline = global<CCCardinalSplineTo>("s");
    auto* node = global<CCNode>("node");
    ASSERT_NE(spline, nullptr);
    // The action is driven from C++ to read the node's position at a known time.
    spline->startWithTarget(node);
    spline->update(0.5f);
    // With points (0,0), (100,0) and (100,100), half time lands on the middle point, x 100.
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    // getPoints returns the same array object that was passed in, so == holds in Lua.
    EXPECT_EQ(eval("s:getPoints() == a"), "true");
    ASSERT_EQ(run("s:setPoints(nil)"), "");
    EXPECT_EQ(eval("s:getPoints()"), "nil");
    spline->update(1); // without a path the node stays
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
    ASSERT_EQ(run("o = CCOrbitCamera:create(1, 1, 0, 0, 90, 0, 0); r, z, az = o:sphericalRadius(1, 2, 3)"), "");
    // The three numbers read back concatenated as 1, 2 and 3.
    EXPECT_EQ(eval("r .. z .. az"), "123") << "no target yet: the numbers come back as given";
    // The reverse is exposed as the base interval type, not CCProgressFromTo.
    EXPECT_EQ(eval("tolua.type(CCProgressFromTo:create(1, 0, 50):reverse())"), "CCActionInterval");
}

TEST_F(RenderNodeBindings, RenderTextureSavesOnlyInsideTheWritableFolder)
{
    const std::string root = testsupport::makeTempDir("luarendertexture");
    // The environment variable moves the writable folder into a fresh temporary directory, and the
    // purge makes the next shared instance read it.
    setenv("ENGINE_USER_ROOT", root.c_str(), 1);
    CCFileUtils::purgeFileUtils();
    const std::string writable = CCFileUtils::sharedFileUtils()->getWritablePath();

    // Fills the 16x8 texture with opaque red, which the image checks below rely on.
    ASSERT_EQ(run("rt = CCRenderTexture:create(16, 8); rt:beginWithClear(1, 0, 0, 1); rt:endToLua()"), "");
    EXPECT_EQ(eval("tolua.type(rt) .. ' ' .. tolua.type(rt:getSprite())"), "CCRenderTexture CCSprite");
    EXPECT_EQ(eval("rt:saveToFile('shot.png') and rt:saveToFile('shot.jpg', kCCImageFormatJPEG)"), "true");
    std::ifstream png(writable + "shot.png", std::ios::binary), jpeg(writable + "shot.jpg", std::ios::binary);
    // 0x89 starts the PNG signature and 0xFF the JPEG start marker, so each file was written in
    // the format asked for.
    EXPECT_EQ(png.get(), 0x89);
    EXPECT_EQ(jpeg.get(), 0xFF);
    // Parent steps, absolute paths, backslashes, empty names, nested parents, doubled slashes and
    // nil are each refused, with and without a format.
    for (const char* name :
         {"'../escape.png'", "'/tmp/escape.png'", "'a\\\\b.png'", "''", "'x/../../e.png'", "'x//y.png'", "nil"}) {
        EXPECT_EQ(eval(std::string("rt:saveToFile(") + name + ")"), "false") << name;
        EXPECT_EQ(eval(std::string("rt:saveToFile(") + name + ", kCCImageFormatPNG)"), "false") << name;
    }
    // The name passes the path checks, but the folder does not exist, so the false comes from the
    // failed write.
    EXPECT_EQ(eval("rt:saveToFile('no-such-folder/shot.png')"), "false") << "the real result of the write";
    struct stat info;
    // None of the escaping names left a file in the temporary root.
    EXPECT_NE(stat((root + "/escape.png").c_str(), &info), 0);

    // The script owns each new image: it may release it, or the collector does.
    ASSERT_EQ(run("image = rt:newCCImage(); other = rt:newCCImage()"), "");
    auto* image = global<CCImage>("image");
    auto* other = global<CCImage>("other");
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image, other);
    // A count of 1 means the only reference is the one the script owns.
    EXPECT_EQ(image->retainCount(), 1u);
    EXPECT_EQ(image->getWidth(), 16);
    // The first byte is the red channel of the cleared texture.
    EXPECT_EQ(image->getData()[0], 255);
    // Extra C++ references keep both images alive after the script lets go, so their counts can
    // still be read.
    image->retain();
    other->retain();
    ASSERT_EQ(run("image:release(); image = nil; other = nil; collectgarbage(); collectgarbage()"), "");
    // The explicit release and the collector each drop one reference, and neither image is
    // released twice.
    EXPECT_EQ(image->retainCount(), 1u);
    EXPECT_EQ(other->retainCount(), 1u);
    ASSERT_EQ(run("collectgarbage()"), "");
    EXPECT_EQ(image->retainCount(), 1u) << "released once only";
    image->release();
    other->release();
    // So is a texture made from an image without a key (a cached one is the cache's).
    ASSERT_EQ(run("local image = rt:newCCImage(); local cache = CCTextureCache:sharedTextureCache();"
                  "texture = cache:addUIImage(image, nil); cached = cache:addUIImage(image, 'shot'); image:release()"),
              "");
    auto* texture = global<CCTexture2D>("texture");
    ASSERT_NE(texture, nullptr);
    texture->retain();
    ASSERT_EQ(run("texture = nil; collectgarbage(); collectgarbage()"), "");
    // The uncached texture was released by the collector, leaving only the test's own reference.
    EXPECT_EQ(texture->retainCount(), 1u);
    texture->release();
    // The cached texture belongs to the cache, and the script holds no reference to release.
    EXPECT_NE(errorOf("cached.release, cached").find("no reference"), std::string::npos);
    // A zero width gives nil rather than a texture.
    EXPECT_EQ(eval("CCRenderTexture:create(0, 8)"), "nil");
    // With one argument, the error names the first missing argument and lists every create
    // overload.
    EXPECT_EQ(
        errorOf("CCRenderTexture.create, CCRenderTexture, 1"),
        "error in function 'create'.\n     argument #3 is '[no object]'; 'number' expected; create takes (number, "
        "number, number, number), (number, number, number) or (number, number).\n");
    // Restores the environment, and the purge drops the instance that points at the temporary
    // folder.
    unsetenv("ENGINE_USER_ROOT");
    CCFileUtils::purgeFileUtils();
}

TEST_F(RenderNodeBindings, ProgressTimerAndTextField)
{
    ASSERT_EQ(run("sprite = CCSprite:create(); sprite:setTextureRect(CCRectMake(0, 0, 100, 40))"
                  "; t = CCProgressTimer:create(sprite); t:setPercentage(150)"),
              "");
    // A percentage of 150 is clamped to 100.
    EXPECT_EQ(eval("t:getPercentage() .. ' ' .. t:getType()"), "100 0");
    ASSERT_EQ(run("t:setType(kCCProgressTimerTypeBar); t:setPercentage(-5); t:setReverseDirection(true)"), "");
    // The bar type reads as 1, and -5 is clamped to 0.
    EXPECT_EQ(eval("t:getType() .. ' ' .. t:getPercentage() .. ' ' .. tostring(t:isReverseDirection())"), "1 0 true");
    // m is a copy, so writing m.x does not reach the timer.
    ASSERT_EQ(run("t:setMidpoint(ccp(2, 0.5)); m = t:getMidpoint(); m.x = 0.25"), "");
    EXPECT_EQ(eval("t:getMidpoint().x"), "1") << "a clamped copy";
    ASSERT_EQ(run("col = t:getColor(); t:setColor(col); t:setColor(ccc3(9, 8, 7))"), "");
    // col was taken before setColor, yet it reads 9, so it is a live view of the sprite's colour.
    EXPECT_EQ(eval("col.r .. ' ' .. tolua.type(col)"), "9 const ccColor3B");
    // The colour is the sprite's: a view of it goes with the sprite when the timer takes another.
    ASSERT_EQ(run("t:retain(); t:setSprite(CCSprite:create()); sprite = nil"), "");
    // Draining the pools frees the old sprite, which kills col, while the retain keeps t alive.
    luatest::drainPools();
    EXPECT_EQ(eval("tolua.isnull(col) and not tolua.isnull(t)"), "true");
    ASSERT_EQ(run("t:release(); t = CCProgressTimer:create(CCSprite:create())"), "");
    ASSERT_EQ(run("t:setOpacityModifyRGB(true)"), "");
    // Asking for opacity to modify RGB is not kept; it reads back false.
    EXPECT_EQ(eval("t:isOpacityModifyRGB()"), "false");

    ASSERT_EQ(run("f = CCTextFieldTTF:textFieldWithPlaceHolder('name', 'Arial', 20)"
                  "; g = CCTextFieldTTF:textFieldWithPlaceHolder('name', CCSizeMake(100, 30), 1, 'Arial', 20)"),
              "");
    EXPECT_EQ(eval("tolua.type(f) .. ' ' .. tolua.type(g) .. ' ' .. f:getPlaceHolder()"),
              "CCTextFieldTTF CCTextFieldTTF name");
    // Only the start of the message is compared, since the rest lists the overloads.
    EXPECT_EQ(errorOf("CCTextFieldTTF.textFieldWithPlaceHolder, CCTextFieldTTF, 'a', 'b', 1, 2").substr(0, 50),
              "error in function 'textFieldWithPlaceHolder'.\n    ");
    // The view of the sprite's colour went with the sprite; a live const colour is copied.
    EXPECT_NE(errorOf("f.setColorSpaceHolder, f, col").find("#2 is 'const ccColor3B'; 'a live value' expected"),
              std::string::npos);
    // The new sprite's colour is taken through the timer and stored by value in the text field.
    ASSERT_EQ(run("t:getSprite():setColor(ccc3(4, 5, 6)); f:setColorSpaceHolder(t:getColor())"), "");
    EXPECT_EQ(eval("(function(c) return c.r .. ',' .. c.g .. ',' .. c.b end)(f:getColorSpaceHolder())"), "4,5,6");
    // h is a copy, so setting h.r does not change the stored colour.
    ASSERT_EQ(run("h = f:getColorSpaceHolder(); h.r = 1; f:setString('abc')"), "");
    // The string is stored and counted: 3 characters for 'abc'.
    EXPECT_EQ(eval("f:getColorSpaceHolder().r ~= 1 and f:getCharCount() .. f:getString()"), "3abc");
}

TEST_F(RenderNodeBindings, BadArgumentsGiveNilOrErrorsNeverACrash)
{
    const char* const calls[] = {
        "return CCProgressTimer:create(nil)",
        "return CCRenderTexture:create(100000, 100000)",
        "return CCTextFieldTTF:textFieldWithPlaceHolder(nil, nil, 12)",
        "ccDrawCircle(ccp(0, 0), 1, 0, 4000000000, true); ccDrawQuadBezier(ccp(0, 0), ccp(1, 1), ccp(2, 2), 0)",
        "local t = CCProgressTimer:create(CCSprite:create()); t:setSprite(nil); t:setType(7); t:setPercentage(5); "
        "t:visit()",
        "local d = CCDrawNode:new(); d:drawDot(ccp(1, 1), 2, ccc4f(1, 1, 1, 1)); d:draw(); d:init(); d:init(); "
        "d:visit(); d:release()",
        "local d = CCDrawNode:create(); d:drawPolygon(ccp(1, 1), 99, ccc4f(1, 1, 1, 1), 1, ccc4f(1, 1, 1, 1))",
        "local c = CCClippingNode:create(nil); c:setStencil(c); c:setInverted(true); c:visit(); c:setStencil(nil)",
        "local rt = CCRenderTexture:create(4, 4); rt:endToLua(); rt:setSprite(nil); rt:visit(); rt:clearStencil(0)",
        "local a = CCPointArray:create(0); a:removeControlPointAtIndex(5); a:insertControlPoint(ccp(1, 1), 9); "
        "a:reverseInline()",
        "kmGLFreeAll(); kmGLPopMatrix(); kmGLPopMatrix(); kmGLMatrixMode(77); kmGLTranslatef(1, 2, 3)",
    };
    // A call passes when it finishes, or when it fails with a message that mentions an error or
    // nil.
    for (const char* call : calls) {
        const std::string error = run(call);
        EXPECT_TRUE(error.empty() || error.find("error") != std::string::npos || error.find("nil") != std::string::npos)
            << call << ": " << error;
    }
    // Resets the projection, since the last call freed the stacks and changed the matrix mode.
    CCDirector::sharedDirector()->setProjection(CCDirector::sharedDirector()->getProjection());
    EXPECT_EQ(eval("CCProgressTimer:create(nil)"), "nil");
    EXPECT_EQ(eval("CCRenderTexture:create(100000, 100000)"), "nil");
}

TEST_F(RenderNodeBindings, ABarTimerInASceneDrawsItsLeftHalf)
{
    // The bar fills from the left (midpoint x 0) and changes only along x, so at 50% half the
    // 200-wide sprite is drawn.
    ASSERT_EQ(
        run("scene = CCScene:create(); sprite = CCSprite:create(); sprite:setTextureRect(CCRectMake(0, 0, 200, 40))"
            "; sprite:setColor(ccc3(255, 0, 0)); bar = CCProgressTimer:create(sprite)"
            "; bar:setType(kCCProgressTimerTypeBar); bar:setMidpoint(ccp(0, 0.5))"
            "; bar:setBarChangeRate(ccp(1, 0)); bar:setPosition(ccp(320, 480)); scene:addChild(bar)"
            "; bar:setPercentage(50)"
            "; CCDirector:sharedDirector():runWithScene(scene)"),
        "");
    // Several frames are drawn so the scene is fully on the surface before pixels are read.
    for (int i = 0; i < 4; ++i)
        luascene::drawFrame();
    const int y = 480 + luascene::kLetterbox;
    // x 240 is expected to fall in the drawn left half and x 400 in the undrawn right half.
    const std::vector<uint8_t> left = luascene::surfacePixel(240, y);
    const std::vector<uint8_t> right = luascene::surfacePixel(400, y);
    EXPECT_EQ(left[0], 255);
    EXPECT_EQ(left[1], 0);
    EXPECT_LT(right[0], 10);
}

} // namespace
