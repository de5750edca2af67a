// The fire-and-forget GET queue (see HttpGetQueue.h).
#include "game/HttpGetQueue.h"

#include <exception>

#include "host/HttpClient.h"

HttpGetQueue& HttpGetQueue::shared()
{
    static HttpGetQueue* queue = new HttpGetQueue();
    return *queue;
}

HttpGetQueue::HttpGetQueue() : m_worker([this] { run(); }) {}

HttpGetQueue::~HttpGetQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_urls.clear();
    }
    m_wake.notify_one();
    m_worker.join();
}

void HttpGetQueue::push(const std::string& url)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_urls.push_back(url);
    }
    m_wake.notify_one();
}

// The queue's lock is held only to take a URL, never during the transfer.
void HttpGetQueue::run()
{
    for (;;) {
        host::HttpRequest request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_urls.empty(); });
            if (m_stopping)
                return;
            request.url = std::move(m_urls.front());
            m_urls.pop_front();
        }
        request.connectTimeoutSeconds = kConnectTimeoutSeconds;
        request.totalTimeoutSeconds = kTotalTimeoutSeconds;
        request.maxBodyBytes = kMaxReplyBytes;
        try {
            host::HttpClient::perform(request);
        } catch (const std::exception&) {
            // Failures are ignored here, a failed allocation included; the queue goes on.
        }
    }
}
