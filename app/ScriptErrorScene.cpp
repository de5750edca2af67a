// The failed-script screen: a dark red page with a heading and the error in small print.
#include "app/ScriptErrorScene.h"

#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCScene.h"
#include "engine/render/ccFontDefinition.h"
#include "engine/runtime/CCDirector.h"
#include "host/RunLoop.h"

using namespace engine;

namespace {

const float kMargin = 24.0f;
const float kHeadingSize = 30.0f;
const float kTextSize = 20.0f;
// Showing the page is all the client does once its main script failed: the page tells how to end it.
const char* const kCloseHint = "Press Escape to close this page and the client.";

CCLabelTTF* topLeftLabel(const std::string& text, float size, float width, float top)
{
    CCLabelTTF* label =
        CCLabelTTF::create(text.c_str(), "", size, CCSize(width, 0), kCCTextAlignmentLeft, kCCVerticalTextAlignmentTop);
    label->setAnchorPoint(CCPoint(0, 1));
    label->setPosition(CCPoint(kMargin, top));
    return label;
}

} // namespace

CCScene* createScriptErrorScene(const std::string& error)
{
    const CCSize size = CCDirector::sharedDirector()->getWinSize();
    CCScene* scene = CCScene::create();
    scene->addChild(CCLayerColor::create(ccc4(90, 16, 16, 255)));
    const float width = size.width - 2 * kMargin;
    float top = size.height - kMargin;
    CCLabelTTF* heading = topLeftLabel("The main script failed", kHeadingSize, width, top);
    heading->setColor(ccc3(255, 220, 120));
    scene->addChild(heading);
    top -= kHeadingSize + kMargin / 2;
    CCLabelTTF* hint = topLeftLabel(kCloseHint, kTextSize, width, top);
    hint->setColor(ccc3(255, 220, 120));
    scene->addChild(hint);
    top -= kTextSize + kMargin;
    scene->addChild(topLeftLabel(error, kTextSize, width, top));
    return scene;
}

void showScriptError(const std::string& error)
{
    CCDirector* director = CCDirector::sharedDirector();
    director->pushScene(createScriptErrorScene(error));
    director->startAnimation();
    // Nothing more can happen in the game: Escape closes the page, and with it the client.
    host::RunLoop::main().setEscapeQuits(true);
}
