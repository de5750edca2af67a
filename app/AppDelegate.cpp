// Launch and life cycle of the game's application object.
#include "app/AppDelegate.h"

#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"

using namespace engine;

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

bool AppDelegate::onLaunchFinished()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->attachGLView(CCEGLView::sharedOpenGLView());
    director->setAnimationInterval(0.025);
    CCScene* scene = CCScene::create();
    if (!scene)
        return false;
    director->runWithScene(scene);
    return true;
}

void AppDelegate::onEnterBackground()
{
    CCDirector::sharedDirector()->stopAnimation();
}

void AppDelegate::onEnterForeground()
{
    CCDirector::sharedDirector()->startAnimation();
}
