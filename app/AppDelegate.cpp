// Launch and life cycle of the game's application object.
#include "app/AppDelegate.h"
#include "app/ScriptErrorScene.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "audio/SimpleAudioEngine.h"
#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCTexture2D.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScriptSupport.h"
#include "extensions/gui/GUIReader.h"
#include "extensions/gui/LuaScrollTableBindings.h"
#include "extensions/lua/LuaExtensionModules.h"
#include "game/AppInfo.h"
#include "game/DeviceHelpers.h"
#include "game/LuaGameModule.h"
#include "game/PageText.h"
#include "game/WeChat.h"
#include "game/ZelFileUtils.h"
#include "game/morvik_sdk.h"
#include "host/RunLoop.h"
#include "host/SharingService.h"
#include "kits/publisher/ZRPlatformClasses.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/LuaTextChunks.h"

using namespace engine;

namespace {

// Message handler of the main script: hands the error to the scripts' "__G__TRACKBACK__",
// looked up when the error happens so that the script may define it before failing; without
// one the error and its traceback go to the log. Either way the error with its traceback is
// the result, for the error screen.
int reportMainScriptError(lua_State* L)
{
    const char* message = lua_tostring(L, 1);
    luaL_traceback(L, L, message ? message : "(error object is not a string)", 1);
    lua_getglobal(L, "__G__TRACKBACK__");
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 1, 0, 0) != 0)
            lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
        CCLogScriptError("[LUA ERROR] %s", lua_tostring(L, -1));
    }
    return 1;
}

// Runs the compiled main chunk (upvalue 1) under the reporting message handler; returns
// whether it ran without error, and on error keeps the message with its traceback in the
// string that upvalue 2 points to.
int runMainChunk(lua_State* L)
{
    lua_pushcfunction(L, reportMainScriptError);
    lua_pushvalue(L, lua_upvalueindex(1));
    const bool ran = lua_pcall(L, 0, 0, -2) == 0;
    if (!ran) {
        if (const char* text = lua_tostring(L, -1))
            *static_cast<std::string*>(lua_touserdata(L, lua_upvalueindex(2))) = text;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_pushboolean(L, ran);
    return 1;
}

// Runs the main script through the engine's stack (so engine assertions inside it end the
// script cleanly). Unlike a plain script run, every failure is reported: a missing file and
// compile errors in the log, run-time errors through the traceback. Returns the error, empty
// when the script ran to its end.
std::string runMainScript(CCLuaStack* stack, const std::string& path)
{
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(CCFileUtils::sharedFileUtils()->readFileData(path.c_str(), "rb", &size));
    if (!data) {
        const std::string error = "cannot read the main script " + path;
        CCLogError("%s", error.c_str());
        return error;
    }
    lua_State* L = stack->luaState();
    const std::string chunkName = "@" + path;
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(data.get()), size, chunkName.c_str(), kTextChunksOnly) != 0) {
        std::string error = lua_tostring(L, -1);
        CCLogScriptError("[LUA ERROR] %s", error.c_str());
        lua_pop(L, 1);
        return error;
    }
    std::string error;
    lua_pushlightuserdata(L, &error);
    lua_pushcclosure(L, runMainChunk, 2);
    if (stack->callFunction(0) == 0 && error.empty())
        error = "the main script failed";
    return error;
}

// Why no main script was found, with the folders searched; a "main.lua" at the top of the
// game folder is a misplaced entry and gets a hint.
std::string missingMainScript(const std::string& updateFolder)
{
    std::string bundle = CCFileUtils::getBundleRoot();
    if (!bundle.empty() && bundle.back() == '/')
        bundle.pop_back();
    std::string error = std::string("cannot read the main script: no ") + AppDelegate::kMainScript +
                        " in the game folder " + bundle + " nor in the update folder " + updateFolder;
    const std::string topLevel = bundle + "/main.lua";
    if (std::FILE* file = std::fopen(topLevel.c_str(), "rb")) {
        std::fclose(file);
        error += "\n" + topLevel + " is not the entry: move it to " + bundle + "/" + AppDelegate::kMainScript;
    }
    CCLogError("%s", error.c_str());
    return error;
}

// The update folder goes in front of the resource search; modules are found there first
// because the engine's module searcher runs on the same search paths.
void putUpdateFolderFirst(const std::string& updateFolder)
{
    CCFileUtils* files = CCFileUtils::sharedFileUtils();
    std::vector<std::string> paths = files->searchPaths();
    paths.insert(paths.begin(), updateFolder);
    files->replaceSearchPaths(paths);
}

// The classes scripts reach by name: the game's own and the account kits'.
void registerPlatformClasses()
{
    ZRPlatformClasses::install();
    morvik_sdk::registerClass();
    WeChat::registerClass();
    // Sharing goes to the recording stand-in, which plays an installed WeChat client.
    host::SharingService::setWeChatInstalled(true);
}

} // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    extension::GUIReader::shareReader()->prepareToPurge();
    extension::GUIReader::purgeGUIReader();
    CCScriptEngineHolder::purgeInstance();
    audio::SimpleAudioEngine::end();
}

bool AppDelegate::onLaunchFinished()
{
    CCDirector* director = CCDirector::sharedDirector();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    director->attachGLView(view);

    // The design area has the screen's proportions at a fixed width, so it fills the screen.
    const CCSize frame = view->getFrameSize();
    const float designHeight = kDesignWidth / frame.width * frame.height;
    PageText::setScaleFactor(1.0f / (kDesignWidth / frame.width));
    view->setDesignResolutionSize(kDesignWidth, designHeight, kResolutionShowAll);
    director->setDisplayStats(false);
    director->setAnimationInterval(kAnimationInterval);
    CCTexture2D::setPVRHasPremultipliedAlpha(true);
    ZelFileUtils::setVersionFolder(kVersionFolder);

    installEngineExtensionLuaModules();
    extension::installScrollTableBindings();
    CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineHolder::sharedInstance()->setEngine(engine);
    installGameExtensionLuaModules();
    registerGameLuaModule(engine->luaStack()->luaState());
    registerPlatformClasses();

    const std::string updateFolder = ZelFileUtils::getSDPath();
    putUpdateFolderFirst(updateFolder);
    view->setViewTitle(AppInfo::value(kDisplayNameKey).c_str());
    const std::string mainScript = CCFileUtils::sharedFileUtils()->fullPathForFilename(kMainScript);
    engine->addScriptSearchPath(updateFolder.c_str());
    // The window shows the error until it is closed, and the process reports the failure
    // when it ends, so scripted checks of a game folder can rely on the exit status.
    const std::string error =
        mainScript == kMainScript ? missingMainScript(updateFolder) : runMainScript(engine->luaStack(), mainScript);
    if (!error.empty()) {
        showScriptError(error);
        host::RunLoop::main().setExitStatus(1);
    }

    setKeepScreenOn();
    return true;
}

void AppDelegate::onEnterBackground()
{
    CCDirector::sharedDirector()->stopAnimation();
    audio::SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic();
    if (CCLuaEngine* engine = CCLuaEngine::currentLuaEngine())
        engine->callGlobalFunction("ALL_PUSH");
}

void AppDelegate::onEnterForeground()
{
    CCDirector::sharedDirector()->startAnimation();
    audio::SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
}
