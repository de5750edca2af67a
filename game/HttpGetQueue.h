// HttpGetQueue: fire-and-forget HTTP GETs. URLs are queued by the main thread and fetched in
// order, one after another, by the queue's own worker; replies are discarded and failures
// ignored. Each GET is bounded by a connect and a total time-out, so one dead server delays the
// rest of the queue only that long.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class HttpGetQueue
{
  public:
    static constexpr long kConnectTimeoutSeconds = 5;
    static constexpr long kTotalTimeoutSeconds = 30;
    // Replies are discarded: a longer one only holds up the queue, and is cut off here.
    static constexpr uint64_t kMaxReplyBytes = 64 << 10;

    // The process-wide queue behind Utils::sendDataByHttp; its worker starts on first use and
    // runs for the life of the process.
    static HttpGetQueue& shared();

    HttpGetQueue();
    // Drops what is still queued and waits for the GET under way.
    ~HttpGetQueue();
    HttpGetQueue(const HttpGetQueue&) = delete;
    HttpGetQueue& operator=(const HttpGetQueue&) = delete;

    // Returns at once.
    void push(const std::string& url);

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::string> m_urls;
    bool m_stopping = false;
    std::thread m_worker;
};
