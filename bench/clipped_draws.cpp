// What a draw path pays when its geometry crosses the window's edge. The software driver
// clips such draws, and a non-indexed draw that holds a clipped vertex goes through a path
// whose cost grows with all the vertices of the draw. Each case draws the same items twice:
// all inside the window, then each straddling its left or right edge; the frame times of
// the two (and, under callgrind, their instructions) show which paths pay for it.
//
// Prints "clipped case=C inside_ms=I crossing_ms=X ratio=R" per case. Environment:
// CLIPPED_FRAMES (frames timed per placement, default 100), CLIPPED_CASE (only this case),
// CLIPPED_PLACEMENT (inside or crossing: only that placement, for callgrind).
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/client_heap.h"
#include "bench/headless_director.h"
#include "engine/render/CCDrawNode.h"
#include "engine/render/CCDrawingPrimitives.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCMotionStreak.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSprite.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;
using engine::extension::CCScale9Sprite;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 960;

std::string imageFile()
{
    const std::string path = testsupport::scratchFolder() + "/image.png";
    std::vector<unsigned char> rgba(64 * 64 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 7);
    auto* image = new CCImage();
    image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, 64, 64, 8);
    image->saveToFile(path.c_str(), false);
    image->release();
    return path;
}

// Where item i of n goes: spread over the window, or on its left and right edges in turn.
CCPoint place(int i, int n, bool crossing)
{
    const float y = 40 + float(i) * float(kHeight - 80) / float(n);
    if (crossing)
        return CCPoint(i % 2 ? float(kWidth) : 0.0f, y);
    return CCPoint(80 + float((i * 97) % (kWidth - 160)), y);
}

// The drawing primitives, called from a node's draw: lines, filled quads and circles.
class PrimitivesNode : public CCNode
{
  public:
    explicit PrimitivesNode(bool crossing) : m_crossing(crossing) {}
    void draw() override
    {
        for (int i = 0; i < 300; ++i) {
            const CCPoint p = place(i, 300, m_crossing);
            ccDrawLine(CCPoint(p.x - 30, p.y), CCPoint(p.x + 30, p.y + 10));
        }
        for (int i = 0; i < 150; ++i) {
            const CCPoint p = place(i, 150, m_crossing);
            const CCPoint quad[] = {
                {p.x - 20, p.y - 20}, {p.x + 20, p.y - 20}, {p.x + 20, p.y + 20}, {p.x - 20, p.y + 20}};
            ccDrawSolidPoly(quad, 4, ccColor4F{0.5f, 0.8f, 1, 1});
        }
        for (int i = 0; i < 100; ++i)
            ccDrawCircle(place(i, 100, m_crossing), 20, 0, 32, false);
    }

  private:
    bool m_crossing;
};

using Build = std::function<void(CCNode* root, bool crossing, const std::string& image)>;

struct Case
{
    const char* name;
    Build build;
};

void progress(CCNode* root, bool crossing, const std::string& image, CCProgressTimerType type)
{
    for (int i = 0; i < 200; ++i) {
        CCProgressTimer* timer = CCProgressTimer::create(CCSprite::create(image.c_str()));
        timer->setType(type);
        timer->setMidpoint(CCPoint(0.5f, 0.5f));
        timer->setBarChangeRate(CCPoint(1, 0));
        timer->setPercentage(70);
        timer->setPosition(place(i, 200, crossing));
        root->addChild(timer);
    }
}

const Case kCases[] = {
    {"drawnode",
     [](CCNode* root, bool crossing, const std::string&) {
         CCDrawNode* node = CCDrawNode::create();
         for (int i = 0; i < 2000; ++i) {
             const CCPoint p = place(i, 2000, crossing);
             node->drawSegment(CCPoint(p.x - 20, p.y - 5), CCPoint(p.x + 20, p.y + 5), 1, ccColor4F{0.4f, 0.8f, 1, 1});
         }
         root->addChild(node);
     }},
    {"primitives",
     [](CCNode* root, bool crossing, const std::string&) {
         auto* node = new PrimitivesNode(crossing);
         node->autorelease();
         root->addChild(node);
     }},
    {"progress_radial", [](CCNode* root, bool crossing,
                           const std::string& image) { progress(root, crossing, image, kCCProgressTimerTypeRadial); }},
    {"progress_bar", [](CCNode* root, bool crossing,
                        const std::string& image) { progress(root, crossing, image, kCCProgressTimerTypeBar); }},
    {"motion_streak",
     [](CCNode* root, bool crossing, const std::string& image) {
         for (int i = 0; i < 40; ++i) {
             CCMotionStreak* streak = CCMotionStreak::create(1000, 2, 16, ccColor3B{255, 255, 255}, image.c_str());
             const CCPoint p = place(i, 40, crossing);
             for (int k = 0; k <= 60; ++k) { // a wavy ribbon 120 points long through p
                 streak->setPosition(CCPoint(p.x - 60 + 2 * float(k), p.y + 10 * std::sin(float(k) * 0.3f)));
                 streak->update(0.01f);
             }
             root->addChild(streak);
         }
     }},
    {"sprites",
     [](CCNode* root, bool crossing, const std::string& image) {
         for (int i = 0; i < 500; ++i) {
             CCSprite* sprite = CCSprite::create(image.c_str());
             sprite->setPosition(place(i, 500, crossing));
             root->addChild(sprite);
         }
     }},
    {"scale9",
     [](CCNode* root, bool crossing, const std::string& image) {
         for (int i = 0; i < 100; ++i) {
             CCScale9Sprite* panel =
                 CCScale9Sprite::create(image.c_str(), CCRect(0, 0, 64, 64), CCRect(16, 16, 32, 32));
             panel->setPreferredSize(CCSize(120, 60));
             panel->setPosition(place(i, 100, crossing));
             root->addChild(panel);
         }
     }},
};

CCScene* sceneOf(const Case& c, bool crossing, const std::string& image)
{
    CCScene* scene = CCScene::create();
    c.build(scene, crossing, image);
    return scene;
}

} // namespace

int main()
{
    bench::clientHeap();
    const std::unique_ptr<host::GLSurface> surface = bench::attachHeadlessDirector(kWidth, kHeight);
    if (!surface)
        return 1;
    const char* framesText = std::getenv("CLIPPED_FRAMES");
    const int frames = framesText ? std::atoi(framesText) : 100;
    const char* only = std::getenv("CLIPPED_CASE");
    const char* placement = std::getenv("CLIPPED_PLACEMENT");
    const std::string image = imageFile();
    for (const Case& c : kCases) {
        if (only && *only && std::strcmp(only, c.name) != 0)
            continue;
        const bool inside = !placement || std::strcmp(placement, "crossing") != 0;
        const bool crossing = !placement || std::strcmp(placement, "inside") != 0;
        const bench::FrameCost insideCost =
            inside ? bench::frameCost(sceneOf(c, false, image), frames) : bench::FrameCost{};
        const bench::FrameCost crossingCost =
            crossing ? bench::frameCost(sceneOf(c, true, image), frames) : bench::FrameCost{};
        std::printf("clipped case=%s inside_ms=%.3f crossing_ms=%.3f ratio=%.2f inside_faults_per_frame=%.2f "
                    "crossing_faults_per_frame=%.2f\n",
                    c.name, insideCost.ms, crossingCost.ms, insideCost.ms > 0 ? crossingCost.ms / insideCost.ms : 0,
                    insideCost.faultsPerFrame, crossingCost.faultsPerFrame);
        std::fflush(stdout);
    }
    return 0;
}
