// Reads armature files (XML, or JSON through the JSON dictionary helper) into armature records
// and hands them to the data manager, once per config path; also loads files on one background
// thread, finishing one file per frame on the main thread with a progress report.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/CCObject.h"
#include "engine/runtime/CCScheduler.h"

namespace engine {
namespace extension {

// One file queued for the background loader.
struct ArmatureLoadRequest
{
    std::string filename;     // the config path as passed
    std::string fullPath;     // resolved on the main thread when queued
    std::string fileContent;  // filled by the loading thread
    int formatKind = 0;       // 0 XML, 1 JSON
    std::string baseFilePath; // the config path's folder with its '/', or empty
    CCObject* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    bool autoLoadSpriteFile = false;
    std::string imagePath;
    std::string plistPath;
};

// What a reader needs while it reads one file.
struct ArmatureFileContext
{
    ArmatureLoadRequest* request = nullptr;
    std::vector<std::string> spriteSheetQueue;
    float contentScale = 0.f;
    std::string filename;
    std::string baseFilePath;
    float xmlFormatVersion = 0.f;
    float jsonFormatVersion = 0.f;
};

class CCDataReaderHelper : public CCObject
{
  public:
    static CCDataReaderHelper* sharedDataReaderHelper();
    // Forgets every loaded path and drops the shared helper, ending (and joining) its thread.
    static void purge();
    static void setPositionReadScale(float scale);
    static float getPositionReadScale();

    ~CCDataReaderHelper() override;

    // Reads the file once per path (".xml", ".json" or ".ExportJson").
    void addDataFromFile(const char* configFilePath);
    void addDataFromFileAsync(const char* imagePath, const char* plistPath, const char* configFilePath,
                              CCObject* target, SEL_SCHEDULE selector);
    // Main-thread completion of one file read in the background.
    void addDataAsyncCallBack(float dt);
    void removeConfigFile(const char* configFilePath);

    static void readXmlDocument(const char* text, size_t length, ArmatureFileContext& context);
    static void readJsonDocument(const char* text, size_t length, ArmatureFileContext& context);

    // The config path's folder including its last '/', or empty.
    static std::string baseFilePathOf(const std::string& path);

  private:
    CCDataReaderHelper() = default;
    void startLoadingThread();
    void stopLoadingThread();
    // Ends the thread, drops finished files not yet handed out and stops the callback.
    void shutdown();
    void loadingThreadMain();
    float loadingPercent() const;

    std::thread m_thread;
    std::mutex m_requestMutex;
    std::mutex m_resultMutex;
    std::mutex m_fileMutex;
    std::condition_variable m_wakeUp;
    std::deque<ArmatureLoadRequest*> m_requests;
    std::deque<ArmatureFileContext*> m_results;
    bool m_stop = false;
    unsigned m_pendingCount = 0;
    unsigned m_totalCount = 0;
};

} // namespace extension
} // namespace engine
