// Sharing: content built for each kind of share and handed to the sharing service.
#include "game/WeChat.h"

#include <functional>
#include <sys/stat.h>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "game/AppInfo.h"
#include "game/LuaOC.h"
#include "game/ZelFileUtils.h"
#include "host/AlertView.h"
#include "host/PlatformClasses.h"
#include "host/SharingService.h"

using host::PlatformValue;
using host::PlatformValues;
using namespace engine;

namespace {

// Passed to CCRenderTexture::create in getImageFromView as the depth-stencil format of the
// screenshot texture.
const unsigned kDepth24Stencil8 = 0x88F0;

// Result callback for every share sheet here: a failure is logged as an error with its code and
// description, a success as a message, and any other state is dropped.
void logResult(int state, int errorCode, const std::string& errorDescription)
{
    if (state == host::kShareFailed)
        CCLogError("分享失败,错误码:%d,错误描述:%s", errorCode, errorDescription.c_str());
    else if (state == host::kShareSucceeded)
        CCLogMessage("%s", "分享成功");
}

// The text of parameter `index` of a platform array of OCParameter, or the empty text.
std::string parameterText(const PlatformValue& parameters, size_t index)
{
    // An index past the end, or an item that is not an OCParameter, gives the empty text, so a
    // short argument leaves that share field blank instead of failing.
    if (index >= parameters.items.size())
        return "";
    auto* parameter = dynamic_cast<OCParameter*>(parameters.items[index].object.get());
    return parameter ? parameter->strValue.text : "";
}

// A picture of the application's bundle by name, with the "png" type; the empty text for a
// name that is missing or reaches outside the bundle's folder.
std::string bundlePicture(const std::string& name)
{
    // A name with a slash, a backslash or ".." could point outside the bundle root, so it is
    // refused before any path is built; an empty name is refused too.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return "";
    // For example "icon" becomes <bundle root>/icon.png; stat then requires a regular file, so a
    // folder or a missing file gives the empty text.
    const std::string path = CCFileUtils::getBundleRoot() + "/" + name + ".png";
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? path : "";
}

// Common base of the three shares: the caller's media type and an empty description; each share
// fills its own fields afterwards.
host::ShareContent content(int mediaType)
{
    host::ShareContent c;
    c.mediaType = mediaType;
    c.description = ""; // the application's localized text for the empty key
    return c;
}

void showAlert()
{
    host::showAlert({"提示", "主人，您还没有安装微信哦", "确定"});
}

// Registration with the app key comes before connecting with the app id; the empty value matches
// the 'v' return type given in registerClass.
PlatformValue initWeChat(const PlatformValues&)
{
    host::SharingService::registerApp(AppInfo::value("wechatAppKey"));
    host::SharingService::connectWeChat(AppInfo::value("wechatAppId"));
    return {};
}

PlatformValue shareText(const PlatformValues& a)
{
    host::ShareContent c = content(host::kShareMediaText);
    // The text is the first parameter of the first argument.
    c.content = parameterText(a[0], 0);
    host::SharingService::showShareSheet(c, logResult);
    return {};
}

PlatformValue shareImage(const PlatformValues&)
{
    // Only the image share checks for the client and shows the alert instead of the sheet; the
    // text and news shares open the sheet without this check.
    if (!host::SharingService::isWeChatInstalled()) {
        showAlert();
        return {};
    }
    host::ShareContent c = content(host::kShareMediaImage);
    // An empty path here means the capture or the save failed; the sheet is still shown.
    c.imagePath = WeChat::getImageFromView();
    host::SharingService::showShareSheet(c, logResult);
    return {};
}

PlatformValue shareNews(const PlatformValues& a)
{
    host::ShareContent c = content(host::kShareMediaNews);
    // One argument carries title, link and picture name as parameters 0, 1 and 2; a missing or
    // refused picture name leaves imagePath empty.
    c.title = parameterText(a[0], 0);
    c.url = parameterText(a[0], 1);
    c.imagePath = bundlePicture(parameterText(a[0], 2));
    host::SharingService::showShareSheet(c, logResult);
    return {};
}

} // namespace

std::string WeChat::getImageFromView()
{
    CCDirector* director = CCDirector::sharedDirector();
    const CCSize size = director->getWinSize();
    // The texture is the window size truncated to whole units.
    CCRenderTexture* texture = CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height),
                                                       kCCTexture2DPixelFormat_RGBA8888, kDepth24Stencil8);
    if (!texture)
        return "";
    // What the running scene draws between begin and endToLua lands in the texture instead of the
    // screen; without a running scene nothing is visited.
    texture->begin();
    if (CCScene* scene = director->getRunningScene())
        scene->visit();
    texture->endToLua();
    // The file goes into the update folder, which getSDPath creates on first use; each capture
    // overwrites the same name.
    const std::string path = ZelFileUtils::getSDPath() + "resPic.jpg";
    return texture->saveToFile(path.c_str()) ? path : "";
}

void WeChat::registerClass()
{
    // Names ending in a colon take one object argument ("@") and the others none; 'v' returns
    // nothing and '@' an object.
    host::PlatformClasses::registerClassMethod("WeChat", "init_wechat", "", 'v', initWeChat);
    host::PlatformClasses::registerClassMethod("WeChat", "share_wechat_text:", "@", 'v', shareText);
    host::PlatformClasses::registerClassMethod("WeChat", "share_wechat_image", "", 'v', shareImage);
    host::PlatformClasses::registerClassMethod("WeChat", "share_wechat_news:", "@", 'v', shareNews);
    host::PlatformClasses::registerClassMethod("WeChat", "share_alert", "", 'v', [](const PlatformValues&) {
        showAlert();
        return PlatformValue();
    });
    // Scripts receive the path as a platform string: the saved file's path, or the empty text.
    host::PlatformClasses::registerClassMethod("WeChat", "getImageFromView", "", '@', [](const PlatformValues&) {
        return PlatformValue::string(getImageFromView());
    });
}
