// AssetsManager: the game's resource updater. It fetches the text of a version file, and
// downloads an update package and unpacks it into a folder, on a worker thread, reporting every
// outcome to one script handler on the main thread. The scripts decide everything else: the
// URLs, the folder, whether the version is newer and what to do with the reports.
//
// Reports travel from the worker through AssetsManager::Helper, whose locked list the scheduler
// drains one message a frame. Transfers go through the host's HTTP client (TLS verified, http
// and https only, time-outs, error statuses fail); packages unpack all or nothing through
// PackageUnpacker. One transfer at a time: a second one while one runs is refused. Nothing
// thrown on a worker leaves it: an error there is reported as the transfer's failure.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

#include "engine/base/CCObject.h"
#include "game/PackageUnpacker.h"

namespace engine {
namespace extension {

class AssetsManager
{
  public:
    enum ErrorCode { kCreateFile = 0, kNetwork = 1, kNoNewVersion = 2, kUncompress = 3 };
    enum MessageType { kUpdateSucceed = 0, kVersionInfo = 1, kProgress = 2, kError = 3 };

    static constexpr const char* kPackageFile = "update-temp-package.zip";
    static constexpr int kConnectTimeoutSeconds = 5;
    // The setting (AppInfo) bounding a version fetch, which the scripts may also run on the
    // main thread (DownLoadVersioninfo): a short default.
    static constexpr const char* kVersionTimeoutSetting = "updateVersionTimeoutSeconds";
    static constexpr double kDefaultVersionTimeoutSeconds = 10;
    static constexpr int kPackageTimeoutSeconds = 30 * 60;
    // A version file is a few bytes; a longer body is refused as a failed transfer.
    static constexpr uint64_t kMaxVersionBytes = 64 << 10;
    // The setting (AppInfo) capping a package download; a download refused at the cap, like
    // any other refused one, leaves no package file behind.
    static constexpr const char* kPackageMaxBytesSetting = "updatePackageMaxBytes";
    static constexpr double kDefaultPackageMaxBytes = 256 << 20;

    // One report on its way to the script handler.
    struct Message
    {
        int type = kError;
        std::string text;        // kVersionInfo: the version file's body
        double downloaded = 0;   // kProgress
        double total = 0;        // kProgress
        int code = kNetwork;     // kError
        std::string packagePath; // kUpdateSucceed: the package file to remove
        bool last = false;       // the transfer's last report: the updater is idle once it is handed over
    };

    // Carries reports from the worker threads to the main thread, one per frame.
    class Helper : public CCObject
    {
      public:
        explicit Helper(AssetsManager* manager);
        // Any thread.
        void post(Message message);
        // Main thread: hands the oldest report to the script handler.
        void update(float dt) override;
        bool hasPending();

      private:
        void deliver(const Message& message);

        AssetsManager* m_manager;
        std::list<Message> m_messages;
        std::mutex m_mutex;
    };

    // The process-wide updater; it lives until the process ends, so its worker threads,
    // which end by themselves, are never joined.
    static AssetsManager* getInstance();

    virtual ~AssetsManager() = default;
    AssetsManager(const AssetsManager&) = delete;
    AssetsManager& operator=(const AssetsManager&) = delete;

    // Creates the helper and registers it for per-frame updates; later calls keep the first.
    void init();
    // Takes over the handler id; the one it replaces is released.
    void setListener(int handler);
    // Releases the handler: later reports reach no script.
    void close();
    // Start the version thread, or the download thread; both return at once. Refused (with
    // a log line, nothing reported) before init or while a transfer runs.
    void updateVersioninfo(const std::string& versionFileUrl);
    void update(const std::string& packageUrl, const std::string& storagePath);
    // Fetches the version file on the calling thread; true on success. Posts (3, kNetwork) on
    // a failed transfer. The version thread calls it.
    virtual bool DownLoadVersioninfo();
    // The scripts' blocking fetch: DownLoadVersioninfo, refused (false) while a transfer runs.
    bool downloadVersionNow();

    // True from the start of a transfer until its last report is handed to the listener: a
    // caller that sees it false has every report of the transfer.
    bool isBusy() const { return m_busy.load(); }
    Helper* helper() const { return m_helper; }
    int scriptHandler() const { return m_scriptHandler; }

  private:
    AssetsManager() = default;
    bool claim(const char* operation);
    void readVersionTimeout();
    void startWorker(void (AssetsManager::*job)());
    void runJob(void (AssetsManager::*job)());
    void versionJob();
    void downloadJob();
    bool downloadPackage();
    void onProgress(double downloaded, double total);
    void post(Message message);
    void postError(int code);
    // The worker's last report. The transfer ends when the helper hands it over, before the
    // listener runs, so the listener may start the next one from it.
    void finish(Message message);

    std::string m_storagePath;
    std::string m_versionText;
    std::string m_packageUrl;
    std::string m_versionFileUrl;
    Helper* m_helper = nullptr;
    int m_connectionTimeout = kConnectTimeoutSeconds;
    double m_versionTimeoutSeconds = kDefaultVersionTimeoutSeconds;
    int m_lastPercent = 0;
    int m_scriptHandler = 0;
    std::atomic<bool> m_busy{false};
    PackageUnpacker::Limits m_limits;
    uint64_t m_packageMaxBytes = static_cast<uint64_t>(kDefaultPackageMaxBytes);
};

} // namespace extension
} // namespace engine
