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
    CCLabelTTF* heading = topLeftLabel("The main script failed", kHeadingSize, width, size.height - kMargin);
    heading->setColor(ccc3(255, 220, 120));
    scene->addChild(heading);
    scene->addChild(topLeftLabel(error, kTextSize, width, size.height - 2 * kMargin - kHeadingSize));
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
