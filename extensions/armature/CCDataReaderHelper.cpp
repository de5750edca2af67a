// The armature file reader's shared state, its synchronous entry point and the background
// loader. The two formats live in CCDataReaderXml.cpp and CCDataReaderJson.cpp.
#include "extensions/armature/CCDataReaderHelper.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/platform/ios/CCNativePoolHolder.h"
#include "engine/runtime/CCDirector.h"
#include "extensions/armature/CCArmatureDataManager.h"

namespace engine {
namespace extension {

namespace {

// The single helper, made on first request and dropped by purge.
CCDataReaderHelper* s_sharedHelper = nullptr;
// Config paths read or queued, in order (main thread only).
std::vector<std::string> s_loadedConfigFiles;
// Atomic, so setting it on one thread while another reads it is not a data race.
std::atomic<float> s_positionReadScale{1.f};

std::string extensionOf(const std::string& path)
{
    // The extension keeps its dot: "a/hero.ExportJson" gives ".ExportJson". A dot only in a folder
    // name, as in "dir.v2/hero", gives ".v2/hero", which matches neither format.
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

bool isJsonExtension(const std::string& extension)
{
    // The match is case-sensitive, so ".JSON" is not taken as JSON.
    return extension == ".json" || extension == ".ExportJson";
}

// Records the path as loaded; false when it already was.
bool markLoaded(const std::string& path)
{
    // Paths are compared as exact strings, so two spellings of one file count as two paths.
    if (std::find(s_loadedConfigFiles.begin(), s_loadedConfigFiles.end(), path) != s_loadedConfigFiles.end())
        return false;
    s_loadedConfigFiles.push_back(path);
    return true;
}

std::string readWholeFile(const std::string& fullPath)
{
    unsigned long size = 0;
    unsigned char* bytes = CCFileUtils::sharedFileUtils()->readFileData(fullPath.c_str(), "r", &size);
    std::string content;
    // A file that cannot be read gives null bytes, and so an empty string.
    if (bytes)
        content.assign(reinterpret_cast<const char*>(bytes), size);
    delete[] bytes;
    return content;
}

} // namespace

CCDataReaderHelper* CCDataReaderHelper::sharedDataReaderHelper()
{
    if (!s_sharedHelper)
        s_sharedHelper = new CCDataReaderHelper();
    return s_sharedHelper;
}

void CCDataReaderHelper::purge()
{
    // The list is cleared, so every path can be loaded again after a purge.
    s_loadedConfigFiles.clear();
    if (s_sharedHelper) {
        // The scheduler holds the helper while files are pending; let go of it first.
        s_sharedHelper->shutdown();
        s_sharedHelper->release();
    }
    s_sharedHelper = nullptr;
}

void CCDataReaderHelper::setPositionReadScale(float scale)
{
    s_positionReadScale = scale;
}

float CCDataReaderHelper::getPositionReadScale()
{
    return s_positionReadScale;
}

std::string CCDataReaderHelper::baseFilePathOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "armature/hero.xml" gives "armature/"; "hero.xml" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

CCDataReaderHelper::~CCDataReaderHelper()
{
    shutdown();
}

void CCDataReaderHelper::shutdown()
{
    // The thread only returns once m_requests is empty, so after the join every queued request is
    // in m_results and nothing else writes to it.
    stopLoadingThread();
    // Files read but not finished: their requesters still hold the reference taken when queued.
    for (ArmatureFileContext* context : m_results) {
        if (context->request->target)
            context->request->target->release();
        delete context->request;
        delete context;
    }
    m_results.clear();
    // The callback is scheduled only while files are pending, so it is unscheduled only then.
    if (m_pendingCount > 0)
        CCDirector::sharedDirector()->getScheduler()->unscheduleTimerCallback(
            schedule_selector(CCDataReaderHelper::addDataAsyncCallBack), this);
    m_pendingCount = 0;
    m_totalCount = 0;
}

void CCDataReaderHelper::addDataFromFile(const char* configFilePath)
{
    const std::string path = configFilePath ? configFilePath : "";
    // The path is recorded before its extension is checked, so an unsupported path is remembered
    // too and a second call returns here. A null path is recorded as the empty string.
    if (!markLoaded(path))
        return;
    const std::string extension = extensionOf(path);
    const bool xml = extension == ".xml";
    if (!xml && !isJsonExtension(extension))
        return;
    const std::string content = readWholeFile(CCFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str()));
    // On this path the context has no request, and an unreadable file still reaches the reader as
    // empty text.
    ArmatureFileContext context;
    context.filename = path;
    context.baseFilePath = baseFilePathOf(path);
    if (xml)
        readXmlDocument(content.data(), content.size(), context);
    else
        readJsonDocument(content.data(), content.size(), context);
}

void CCDataReaderHelper::removeConfigFile(const char* configFilePath)
{
    const std::string path = configFilePath ? configFilePath : "";
    auto it = std::find(s_loadedConfigFiles.begin(), s_loadedConfigFiles.end(), path);
    if (it != s_loadedConfigFiles.end())
        s_loadedConfigFiles.erase(it);
}

// ---------------------------------------------------------------- background loading

float CCDataReaderHelper::loadingPercent() const
{
    if (m_pendingCount == 0 && m_totalCount == 0)
        return 1.f;
    // For example, 4 queued with 1 still pending gives 3/4 = 0.75.
    return static_cast<float>(m_totalCount - m_pendingCount) / static_cast<float>(m_totalCount);
}

void CCDataReaderHelper::addDataFromFileAsync(const char* imagePath, const char* plistPath, const char* configFilePath,
                                              CCObject* target, SEL_SCHEDULE selector)
{
    const std::string path = configFilePath ? configFilePath : "";
    // An already-loaded path reports progress at once, without retaining the target or queueing
    // anything.
    if (!markLoaded(path)) {
        if (target && selector)
            (target->*selector)(loadingPercent());
        return;
    }
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    // The thread starts on the first request and again after a shutdown has joined it.
    if (!m_thread.joinable())
        startLoadingThread();
    // Scheduling happens when the pending count goes from 0 to 1, with a zero interval so the
    // callback runs every frame.
    if (m_pendingCount == 0)
        CCDirector::sharedDirector()->getScheduler()->scheduleTimerCallback(
            schedule_selector(CCDataReaderHelper::addDataAsyncCallBack), this, 0.f, false);
    ++m_pendingCount;
    ++m_totalCount;
    // The target is retained until its file is finished in the callback, or until shutdown drops
    // the file.
    if (target)
        target->retain();

    auto* request = new ArmatureLoadRequest();
    request->filename = path;
    request->fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(path.c_str());
    request->baseFilePath = baseFilePathOf(path);
    request->target = target;
    request->selector = selector;
    request->autoLoadSpriteFile = manager && manager->isAutoLoadSpriteFile();
    request->imagePath = imagePath ? imagePath : "";
    request->plistPath = plistPath ? plistPath : "";
    // Any extension other than the two JSON ones is read as XML here, while the synchronous path
    // ignores such files.
    request->formatKind = isJsonExtension(extensionOf(path)) ? 1 : 0;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(request);
    }
    m_wakeUp.notify_one();
}

void CCDataReaderHelper::startLoadingThread()
{
    m_stop = false;
    m_thread = std::thread(&CCDataReaderHelper::loadingThreadMain, this);
}

void CCDataReaderHelper::stopLoadingThread()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        // m_stop is set under the mutex the wait uses, so the thread cannot miss the wake-up
        // between checking the predicate and waiting.
        m_stop = true;
    }
    m_wakeUp.notify_one();
    m_thread.join();
}

void CCDataReaderHelper::loadingThreadMain()
{
    for (;;) {
        CCNativePoolHolder pool;
        pool.createPool();
        ArmatureLoadRequest* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_requestMutex);
            m_wakeUp.wait(lock, [this] { return m_stop || !m_requests.empty(); });
            // After a stop the remaining requests are still read; the thread returns only when the
            // queue is empty.
            if (m_requests.empty())
                return; // stop asked and nothing left
            request = m_requests.front();
            m_requests.pop_front();
        }
        {
            // The file mutex keeps this read from running at the same time as the main thread's
            // sprite-sheet loading in the callback.
            std::lock_guard<std::mutex> lock(m_fileMutex);
            request->fileContent = readWholeFile(request->fullPath);
        }
        auto* context = new ArmatureFileContext();
        context->request = request;
        context->filename = request->filename;
        context->baseFilePath = request->baseFilePath;
        if (request->formatKind == 1)
            readJsonDocument(request->fileContent.data(), request->fileContent.size(), *context);
        else
            readXmlDocument(request->fileContent.data(), request->fileContent.size(), *context);
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_results.push_back(context);
    }
}

void CCDataReaderHelper::addDataAsyncCallBack(float)
{
    std::unique_ptr<ArmatureFileContext> context;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        // The callback runs every frame, so an empty queue just means no file is finished yet.
        if (m_results.empty())
            return;
        context.reset(m_results.front());
        m_results.pop_front();
    }
    // Both unique_ptrs free the context and request when the callback returns.
    std::unique_ptr<ArmatureLoadRequest> request(context->request);
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    // The explicit sprite sheet is loaded only when both the image and plist paths are given.
    if (!request->imagePath.empty() && !request->plistPath.empty()) {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        manager->addSpriteFrameFromFile(request->plistPath.c_str(), request->imagePath.c_str(), "");
    }
    for (const std::string& base : context->spriteSheetQueue) {
        // A queued base such as "hero/hero0" loads "hero/hero0.plist" with "hero/hero0.png".
        const std::string plist = base + ".plist";
        const std::string image = base + ".png";
        std::lock_guard<std::mutex> lock(m_fileMutex);
        manager->addSpriteFrameFromFile(plist.c_str(), image.c_str(), "");
    }
    // The count drops before the report, so this file counts as done: with 3 queued, the first
    // report is 1/3.
    --m_pendingCount;
    if (request->target) {
        if (request->selector)
            (request->target->*(request->selector))(loadingPercent());
        request->target->release();
    }
    // Once the batch is done the total is reset, so the next batch counts from zero, and the timer
    // stops until another request comes in.
    if (m_pendingCount == 0) {
        m_totalCount = 0;
        CCDirector::sharedDirector()->getScheduler()->unscheduleTimerCallback(
            schedule_selector(CCDataReaderHelper::addDataAsyncCallBack), this);
    }
}

} // namespace extension
} // namespace engine
