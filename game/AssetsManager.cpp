// The resource updater and its main-thread relay (see AssetsManager.h).
#include "game/AssetsManager.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <utility>

#include "engine/base/CCLog.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCScheduler.h"
#include "game/AppInfo.h"
#include "host/HttpClient.h"
#include "scripting/lua/CCLuaEngine.h"

namespace engine {
namespace extension {

namespace {

// Drops the fraction; values beyond an int saturate, and a NaN gives 0.
int wholeNumber(double value)
{
    // NaN is tested first because it fails every comparison below and converting it to int is
    // undefined.
    if (std::isnan(value))
        return 0;
    if (value <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    // Truncates toward zero: 3.9 gives 3 and -2.5 gives -2.
    return static_cast<int>(value);
}

// The whole percentage; 0 while the total is unknown.
int percentOf(double downloaded, double total)
{
    // Written as a negation so a NaN total also gives 0.
    if (!(total > 0))
        return 0;
    // E.g. 512 of 2048 bytes gives 25, 2047 of 2048 gives floor(99.95) = 99; results are clamped
    // to 0..100.
    const double percent = std::floor(downloaded / total * 100);
    return percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
}

AssetsManager::Message errorMessage(int code)
{
    AssetsManager::Message message;
    message.type = AssetsManager::kError;
    message.code = code;
    return message;
}

} // namespace

// --- Helper ---

AssetsManager::Helper::Helper(AssetsManager* manager) : m_manager(manager)
{
    CCDirector::sharedDirector()->getScheduler()->registerFrameUpdate(this, 0, false);
}

void AssetsManager::Helper::post(Message message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(std::move(message));
}

bool AssetsManager::Helper::hasPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_messages.empty();
}

// At most one report per frame, so a burst of progress reports is spread over several frames.
void AssetsManager::Helper::update(float)
{
    Message message;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_messages.empty())
            return;
        // The report is moved out under the lock and delivered after it is released, so a worker
        // posting meanwhile never waits on the script call.
        message = std::move(m_messages.front());
        m_messages.pop_front();
    }
    // Busy is cleared before delivery so the listener may start the next transfer from its handler
    // of the last report.
    if (message.last)
        m_manager->m_busy = false;
    deliver(message);
}

void AssetsManager::Helper::deliver(const Message& message)
{
    // The package file is removed on success even when no handler is set.
    if (message.type == kUpdateSucceed)
        std::remove(message.packagePath.c_str());
    const int handler = m_manager->scriptHandler();
    // Type values outside kUpdateSucceed..kError are dropped without a script call.
    if (!handler || message.type < kUpdateSucceed || message.type > kError)
        return;
    CCLuaStack* stack = CCLuaEngine::sharedLuaEngine()->luaStack();
    stack->pushIntArg(message.type);
    int count = 1;
    // Arguments per type: kVersionInfo (type, text), kProgress (type, downloaded, total), kError
    // (type, code), kUpdateSucceed (type) alone.
    if (message.type == kVersionInfo) {
        stack->pushStringArg(message.text.data(), message.text.size());
        count = 2;
    } else if (message.type == kProgress) {
        stack->pushIntArg(wholeNumber(message.downloaded));
        stack->pushIntArg(wholeNumber(message.total));
        count = 3;
    } else if (message.type == kError) {
        stack->pushIntArg(message.code);
        count = 2;
    }
    stack->callHandler(handler, count);
    stack->clearStack();
}

// --- AssetsManager ---

AssetsManager* AssetsManager::getInstance()
{
    // Never deleted, so detached workers may go on using it until the process ends.
    static AssetsManager* instance = new AssetsManager();
    return instance;
}

void AssetsManager::init()
{
    if (!m_helper)
        m_helper = new Helper(this);
}

void AssetsManager::setListener(int handler)
{
    // A different handler replaces the old one, which close() releases first; setting the same id
    // again releases nothing.
    if (m_scriptHandler && m_scriptHandler != handler)
        close();
    m_scriptHandler = handler;
}

void AssetsManager::close()
{
    if (!m_scriptHandler)
        return;
    // The handler is released only when a Lua engine exists; the id is dropped either way.
    if (CCLuaEngine* engine = CCLuaEngine::currentLuaEngine())
        engine->releaseHandler(m_scriptHandler);
    m_scriptHandler = 0;
}

bool AssetsManager::claim(const char* operation)
{
    // Without the helper no report could reach the main thread, so the transfer is refused
    // outright.
    if (!m_helper) {
        CCLogError("AssetsManager: %s before init: nothing could be reported", operation);
        return false;
    }
    bool idle = false;
    // compare_exchange_strong turns busy from false to true in one step, so of two callers racing,
    // only one gets the transfer.
    if (!m_busy.compare_exchange_strong(idle, true)) {
        CCLogError("AssetsManager: %s refused while a transfer runs", operation);
        return false;
    }
    return true;
}

void AssetsManager::startWorker(void (AssetsManager::*job)())
{
    // The detached thread runs runJob on this instance; nothing joins it.
    std::thread(&AssetsManager::runJob, this, job).detach();
}

void AssetsManager::runJob(void (AssetsManager::*job)())
{
    // Any std::exception from the job becomes the transfer's last report, kError with kNetwork, so
    // the helper still clears busy.
    try {
        (this->*job)();
    } catch (const std::exception& error) {
        CCLogError("AssetsManager: transfer failed: %s", error.what());
        try {
            finish(errorMessage(kNetwork));
        } catch (const std::exception&) {
            // Not even the report fits in memory: the updater is at least free again.
            m_busy = false;
        }
    }
}

void AssetsManager::updateVersioninfo(const std::string& versionFileUrl)
{
    if (!claim("updateVersioninfo"))
        return;
    m_versionFileUrl = versionFileUrl;
    readVersionTimeout();
    startWorker(&AssetsManager::versionJob);
}

void AssetsManager::update(const std::string& packageUrl, const std::string& storagePath)
{
    if (!claim("update"))
        return;
    m_packageUrl = packageUrl;
    m_storagePath = storagePath;
    // The cap is read here, on the calling thread, bounded by 1e15 bytes; a missing or invalid
    // setting gives 256 MiB.
    m_packageMaxBytes = static_cast<uint64_t>(AppInfo::number(kPackageMaxBytesSetting, kDefaultPackageMaxBytes, 1e15));
    startWorker(&AssetsManager::downloadJob);
}

bool AssetsManager::downloadVersionNow()
{
    // The same busy claim without the helper requirement; no last report is posted on this path,
    // so busy is cleared here directly.
    bool idle = false;
    if (!m_busy.compare_exchange_strong(idle, true)) {
        CCLogError("AssetsManager: DownLoadVersioninfo refused while a transfer runs");
        return false;
    }
    readVersionTimeout();
    const bool fetched = DownLoadVersioninfo();
    m_busy = false;
    return fetched;
}

// Settings are read on the main thread, before a fetch starts.
void AssetsManager::readVersionTimeout()
{
    m_versionTimeoutSeconds = AppInfo::number(kVersionTimeoutSetting, kDefaultVersionTimeoutSeconds, 3600);
}

bool AssetsManager::DownLoadVersioninfo()
{
    // Cleared first so a fetch never appends to an earlier body.
    m_versionText.clear();
    host::HttpRequest request;
    request.url = m_versionFileUrl;
    request.connectTimeoutSeconds = m_connectionTimeout;
    request.totalTimeoutSeconds = m_versionTimeoutSeconds;
    request.maxBodyBytes = kMaxVersionBytes;
    // Body chunks are appended as they arrive; returning true lets the transfer go on.
    request.onData = [this](const char* data, size_t size) {
        m_versionText.append(data, size);
        return true;
    };
    const host::HttpResult result = host::HttpClient::perform(request);
    // A NoHandle outcome returns false without posting a report of its own.
    if (result.outcome == host::HttpOutcome::NoHandle)
        return false;
    if (!result.ok()) {
        CCLogError("AssetsManager: version file: %s", result.error.c_str());
        postError(kNetwork);
        return false;
    }
    return true;
}

void AssetsManager::versionJob()
{
    if (!DownLoadVersioninfo()) {
        finish(errorMessage(kNetwork));
        return;
    }
    Message message;
    message.type = kVersionInfo;
    // The body is copied into the report, as m_versionText is cleared by the next fetch.
    message.text = m_versionText;
    finish(std::move(message));
}

void AssetsManager::downloadJob()
{
    if (!downloadPackage()) {
        finish(errorMessage(kNetwork));
        return;
    }
    // The package path is storagePath with the fixed file name appended, so storagePath must end
    // in its own separator: "/data/upd/" gives "/data/upd/update-temp-package.zip".
    const std::string packagePath = m_storagePath + kPackageFile;
    std::string why;
    // On success the package file stays in place; the helper removes it when it delivers
    // kUpdateSucceed.
    if (!PackageUnpacker::unpack(packagePath, m_storagePath, m_limits, &why)) {
        CCLogError("AssetsManager: package not unpacked: %s", why.c_str());
        finish(errorMessage(kUncompress));
        return;
    }
    Message message;
    message.type = kUpdateSucceed;
    message.packagePath = packagePath;
    finish(std::move(message));
}

bool AssetsManager::downloadPackage()
{
    const std::string packagePath = m_storagePath + kPackageFile;
    // Opening with "wb" truncates any package left by an earlier download.
    FILE* file = std::fopen(packagePath.c_str(), "wb");
    if (!file) {
        postError(kCreateFile);
        return false;
    }
    host::HttpRequest request;
    request.url = m_packageUrl;
    request.connectTimeoutSeconds = m_connectionTimeout;
    request.totalTimeoutSeconds = kPackageTimeoutSeconds;
    request.maxBodyBytes = m_packageMaxBytes;
    // Returns false on a short write.
    request.onData = [file](const char* data, size_t size) { return std::fwrite(data, 1, size, file) == size; };
    request.onProgress = [this](double downloaded, double total) {
        onProgress(downloaded, total);
        return true;
    };
    const host::HttpResult result = host::HttpClient::perform(request);
    // The file is closed whatever the outcome, and a failed close counts as a failed write.
    const bool written = std::fclose(file) == 0;
    if (!result.ok() || !written) {
        CCLogError("AssetsManager: package: %s", result.ok() ? "cannot write the package file" : result.error.c_str());
        std::remove(packagePath.c_str()); // a part of a package is of no use and may be large
        postError(kNetwork);
        return false;
    }
    return true;
}

void AssetsManager::onProgress(double downloaded, double total)
{
    // A progress report goes out only when the whole percentage differs from the last one
    // reported.
    const int percent = percentOf(downloaded, total);
    if (percent == m_lastPercent)
        return;
    Message message;
    message.type = kProgress;
    message.downloaded = downloaded;
    message.total = total;
    post(std::move(message));
    m_lastPercent = percent;
}

// Without a helper (a blocking fetch before init) there is no one to report to.
void AssetsManager::post(Message message)
{
    if (m_helper)
        m_helper->post(std::move(message));
}

void AssetsManager::postError(int code)
{
    post(errorMessage(code));
}

void AssetsManager::finish(Message message)
{
    // last marks the report whose hand-over in Helper::update clears busy.
    message.last = true;
    // Only jobs started after claim reach here, and claim requires the helper, so m_helper is set.
    m_helper->post(std::move(message));
}

} // namespace extension
} // namespace engine
