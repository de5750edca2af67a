// The scripts' helpers (see Utils.h).
#include "game/Utils.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"
#include "game/AppInfo.h"
#include "game/DeviceHelpers.h"
#include "game/HttpGetQueue.h"
#include "game/IosWebView.h"
#include "game/Md5.h"
#include "host/HttpClient.h"

using namespace engine;

namespace {
constexpr int kWebPageZOrder = 1000;

// Whether `child` goes before `ahead`.
bool goesBefore(CCNode* child, CCNode* ahead)
{
    // A lower z-order goes first; on equal z-orders the higher y goes first (z 1 at y 50 goes
    // before z 1 at y 20). The strict comparisons leave equal nodes where they are, which keeps
    // the sort stable.
    return child->getZOrder() < ahead->getZOrder() ||
           (child->getZOrder() == ahead->getZOrder() && child->getPositionY() > ahead->getPositionY());
}
} // namespace

std::string Utils::GBKToUTF8(const std::string& text)
{
    // Both conversions hand back the text unchanged, so callers get the same bytes they passed in.
    return text;
}

std::string Utils::UTF8ToGBK(const std::string& text)
{
    return text;
}

std::string Utils::GetConnectByAddress(const std::string& url)
{
    std::string response;
    host::HttpRequest request;
    request.url = url;
    request.connectTimeoutSeconds = kConnectTimeoutSeconds;
    // These settings bound the blocking GET, so a slow or large reply holds the calling thread no
    // longer than they allow.
    request.totalTimeoutSeconds = AppInfo::number(kGetTimeoutSetting, kDefaultGetTimeoutSeconds, 3600);
    request.maxBodyBytes = static_cast<uint64_t>(AppInfo::number(kGetMaxBytesSetting, kDefaultGetMaxBytes, 1ull << 31));
    // Every chunk is appended as it arrives, so the response keeps whatever came before a failure.
    // The lambda captures the local string by reference, and perform runs on this thread.
    request.onData = [&response](const char* data, size_t size) {
        response.append(data, size);
        return true;
    };
    const host::HttpResult result = host::HttpClient::perform(request);
    if (result.outcome == host::HttpOutcome::NoHandle)
        CCLogError("NO CURL!!!!");
    // An error page, a redirect or a part of a page is no answer.
    return result.ok() ? response : std::string();
}

void Utils::sendDataByHttp(const std::string& url)
{
    // The shared queue's worker performs the GET later; nothing here waits for the reply or sees
    // it.
    HttpGetQueue::shared().push(url);
}

void Utils::sortAllChildrenWithYZ(CCNode* node)
{
    CCArray* children = node ? node->getChildren() : nullptr;
    if (!children || children->count() < 2)
        return;
    // Insertion sort directly on the array's slots. A node moves left only past nodes it strictly
    // goes before, so y values 10, 30, 20 at one z-order end as 30, 20, 10.
    CCObject** slots = children->data->slots;
    const unsigned count = children->count();
    for (unsigned i = 1; i < count; ++i) {
        CCObject* moving = slots[i];
        unsigned at = i;
        while (at > 0 && goesBefore(static_cast<CCNode*>(moving), static_cast<CCNode*>(slots[at - 1]))) {
            slots[at] = slots[at - 1];
            --at;
        }
        slots[at] = moving;
    }
}

void Utils::loadPlistForever(const std::string& plist)
{
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile(plist.c_str());
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist.c_str());
    CCDictionary* sheet = CCDictionary::createOwnedWithContentsOfFile(path.c_str());
    if (!sheet)
        return;
    CCDictionary* frames = dynamic_cast<CCDictionary*>(sheet->objectForKey(std::string("frames")));
    // Each frame named in the sheet takes one extra retain that is never given back, so it stays
    // for the rest of the process.
    CCDICT_FOREACH(frames, entry)
    {
        // A sheet whose texture did not load added no frames: those are skipped, not missed.
        if (CCSpriteFrame* frame = cache->findSpriteFrame(entry->getStrKey()))
            frame->retain(); // for good: never released
    }
    // Balances the owned dictionary created above; the early return covers the case where none was
    // created.
    sheet->release();
}

std::string Utils::getStandardTime(int seconds)
{
    if (seconds < 0)
        return "";
    char text[32];
    // 75 gives "01:15", 3725 gives "01:02:05", and 360000 gives "100:00:00".
    if (seconds < 3600)
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::string Utils::getMD5(const std::string& text)
{
    return md5Hex(text);
}

std::string Utils::get16(const std::string& text)
{
    char* rest = nullptr;
    // The parsed value is discarded and only the end pointer is kept. "1fzz" gives "zz"; "xyz"
    // leaves rest at the start, so the whole text comes back.
    std::strtol(text.c_str(), &rest, 16);
    return rest;
}

std::string Utils::getMacAddress()
{
    // The leading :: calls the global function of the same name, not this member, which would call
    // itself.
    return ::getMacAddress();
}

std::string Utils::getPhoneModel()
{
    return ::getPhoneModel();
}

void Utils::openUrlIn(const std::string& url)
{
    CCScene* scene = CCDirector::sharedDirector()->getRunningScene();
    if (!scene)
        return;
    // When create returns null, nothing is added to the scene.
    if (IosWebView* page = IosWebView::create(url)) {
        page->setPosition(CCPointZero);
        scene->addChild(page, kWebPageZOrder);
    }
}
