// HTTP transfers over libcurl: blocking ones on the easy interface, queued ones on one worker
// thread driving a multi handle (see HttpClient.h).
#include "host/HttpClient.h"

#include "host/MainQueue.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace host {

namespace {

// Function-local statics are built on first use, which C++11 makes thread-safe, so any thread may
// set or read the client-wide authorities under this mutex.
std::mutex& authoritiesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& trustedAuthorities()
{
    static std::string file;
    return file;
}

// Copies under the lock; setOptions calls it when each transfer is set up, so a change reaches
// only transfers set up afterwards.
std::string currentAuthorities()
{
    std::lock_guard<std::mutex> lock(authoritiesMutex());
    return trustedAuthorities();
}

// libcurl's global set-up is not safe to race with itself; do it once for the process.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct HandleDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Handle = std::unique_ptr<CURL, HandleDeleter>;

struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One transfer's options and what it has received; lives as long as its handle.
struct Transfer
{
    // The request moves in, so the url, body and method pointers that setOptions gives libcurl
    // live exactly as long as the Transfer.
    explicit Transfer(HttpRequest r) : request(std::move(r)) {}
    HttpRequest request;
    uint64_t received = 0;
    bool tooLarge = false;
    // Why a callback of the request failed (it threw); null while none did.
    const char* callbackError = nullptr;
    // Filled by libcurl through CURLOPT_ERRORBUFFER; while it stays empty, resultOf falls back to
    // curl_easy_strerror.
    char errorText[CURL_ERROR_SIZE] = "";
    // libcurl keeps only a pointer to the CURLOPT_HTTPHEADER list, so the transfer owns it until
    // the handle is done.
    std::unique_ptr<curl_slist, ListDeleter> headers;
};

// Runs a callback of the request; an exception must not unwind through libcurl, so one that
// the callback throws (a failed allocation, say) ends the transfer as its failure.
template <typename Call> bool callSafely(Transfer& transfer, Call call)
{
    try {
        return call();
    } catch (const std::bad_alloc&) {
        transfer.callbackError = "out of memory";
    } catch (...) {
        transfer.callbackError = "the reply could not be taken";
    }
    return false;
}

// Any return other than size*count makes libcurl abort with a write error. Example: with
// maxBodyBytes 1000, pieces of 600 and 600 bring received to 1200, so the second piece is refused
// before onData sees it.
size_t receive(char* data, size_t size, size_t count, void* context)
{
    Transfer& transfer = *static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    transfer.received += bytes;
    if (transfer.request.maxBodyBytes && transfer.received > transfer.request.maxBodyBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    const auto& onData = transfer.request.onData;
    if (onData && !callSafely(transfer, [&] { return onData(data, bytes); }))
        return 0;
    return bytes;
}

// libcurl passes the download total and progress first, then the upload pair, which is ignored; a
// non-zero return aborts, so true from onProgress maps to 0.
int progress(void* context, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    Transfer& transfer = *static_cast<Transfer*>(context);
    const auto& onProgress = transfer.request.onProgress;
    return callSafely(transfer,
                      [&] { return onProgress(static_cast<double>(received), static_cast<double>(expected)); })
               ? 0
               : 1;
}

// Rounds up so a small positive time-out never becomes 0 (0.0015 s gives 2 ms) and caps at 2e9 to
// fit a 32-bit long; NaN, infinities and non-positive values give 0, which setOptions reads as
// leaving libcurl's default.
long millis(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::min(std::ceil(seconds * 1000), 2e9)) : 0;
}

void setOptions(CURL* handle, Transfer& transfer)
{
    const HttpRequest& request = transfer.request;
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (request.followRedirects) {
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    }
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // A request's own file beats the client-wide one; with both empty, CAINFO stays unset. The
    // local string may end here because libcurl copies string options.
    const std::string authorities =
        request.trustedAuthorities.empty() ? currentAuthorities() : request.trustedAuthorities;
    if (!authorities.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, authorities.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // signals are process-wide; transfers run on any thread
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // POSTFIELDS is not copied by libcurl, so it points into the Transfer's own body; the explicit
    // size sends a body with zero bytes inside it whole.
    if (request.post) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        // A header with nothing after the colon removes libcurl's default Content-Type for posted
        // data.
        transfer.headers.reset(curl_slist_append(nullptr, "Content-Type:")); // the body goes as it is
    }
    if (request.method == "HEAD")
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    else if (!request.method.empty())
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // curl_slist_append returns the head, which after the first node equals the pointer already
    // held; reset frees its old pointer even when given the same one, so release comes first. A
    // null return skips that line and keeps the list as it was.
    for (const std::string& line : request.headers)
        if (curl_slist* list = curl_slist_append(transfer.headers.get(), line.c_str())) {
            transfer.headers.release();
            transfer.headers.reset(list);
        }
    if (transfer.headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer.headers.get());
    if (const long connect = millis(request.connectTimeoutSeconds))
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connect);
    if (const long total = millis(request.totalTimeoutSeconds))
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, total);
    // A status of 400 or more then ends the transfer with an error code instead of delivering the
    // reply.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    if (request.maxBodyBytes)
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    if (request.onProgress) {
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    }
}

// The status is read even on failure, so an error reply keeps its code. Cases go in order: success
// with a 3xx status means an unfollowed redirect, then Done, then a callback's exception, then the
// size limit, then libcurl's own text.
HttpResult resultOf(CURL* handle, CURLcode code, const Transfer& transfer)
{
    HttpResult result;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    const bool redirectLeft = result.status >= 300 && result.status < 400;
    result.tooLarge = code != CURLE_OK && (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED);
    if (code == CURLE_OK && redirectLeft)
        result.error = "a redirect that is not followed";
    else if (code == CURLE_OK)
        result.outcome = HttpOutcome::Done;
    else if (transfer.callbackError)
        result.error = transfer.callbackError;
    else if (result.tooLarge)
        result.error = "the reply is larger than allowed";
    else
        result.error = transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
    return result;
}

HttpResult noHandle()
{
    HttpResult result;
    result.outcome = HttpOutcome::NoHandle;
    result.error = "no transfer handle";
    return result;
}

// A queued transfer: the body collects into `body`; the completion goes to the main queue.
struct Queued
{
    // The sink replaces any the caller set and captures this, so a Queued must keep one address:
    // it sits behind a unique_ptr, then a shared_ptr, and is never moved itself.
    Queued(HttpRequest request, HttpClient::Completion done) : transfer(std::move(request)), completion(std::move(done))
    {
        transfer.request.onData = [this](const char* data, size_t size) {
            body.append(data, size);
            return true;
        };
    }
    Transfer transfer;
    HttpClient::Completion completion;
    std::string body;
    Handle handle;
};

// std::function needs a copyable callable, hence the shared_ptr. The easy handle is freed here on
// the worker; the body dies with the last copy of the lambda on the main thread.
void complete(std::unique_ptr<Queued> queued, const HttpResult& result)
{
    auto shared = std::shared_ptr<Queued>(std::move(queued));
    shared->handle.reset(); // the transfer is over; only the completion and the body remain
    MainQueue::post([shared, result] {
        if (shared->completion)
            shared->completion(result, shared->body);
    });
}

// The worker thread and its multi handle. Requests wait in `m_incoming` until the worker adds
// them; a wake-up call interrupts its wait for network activity.
class Worker
{
  public:
    // Runs when worker()'s static is destroyed at exit. Setting m_stopping and waking the poll
    // under the lock makes run leave its loop within a turn; if no request was ever sent, there is
    // no thread to join.
    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            if (m_multi)
                curl_multi_wakeup(m_multi);
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    // The thread and multi handle start with the first request; m_multi is set under the lock
    // before the thread reads it. Later requests interrupt curl_multi_poll rather than wait out
    // its one-second time-out.
    void add(std::unique_ptr<Queued> queued)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_incoming.push_back(std::move(queued));
        if (!m_thread.joinable()) {
            m_multi = curl_multi_init();
            m_thread = std::thread([this] { run(); });
        } else if (m_multi) {
            curl_multi_wakeup(m_multi);
        }
    }

  private:
    // Each turn adds new requests, advances every transfer, hands finished ones back, then sleeps
    // until network activity, a wake-up or one second. On stop, running transfers are destroyed
    // without posting their completions.
    void run()
    {
        CURLM* multi = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            multi = m_multi;
        }
        std::vector<std::unique_ptr<Queued>> running;
        for (;;) {
            try {
                if (!takeIncoming(multi, running))
                    break;
                int active = 0;
                curl_multi_perform(multi, &active);
                finishDone(multi, running);
            } catch (const std::exception& error) {
                // Only handing a transfer over allocates here (a body that cannot grow fails its
                // own transfer): under memory that tight the worker still goes on.
                std::fprintf(stderr, "HttpClient: %s\n", error.what());
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (auto& queued : running)
            curl_multi_remove_handle(multi, queued->handle.get());
        running.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
    }

    // Adds the waiting requests to the multi handle; false once the client stops.
    bool takeIncoming(CURLM* multi, std::vector<std::unique_ptr<Queued>>& running)
    {
        // Swapping the queue out keeps the lock short: handles are created and set up after it is
        // released, so add never waits for that.
        std::vector<std::unique_ptr<Queued>> incoming;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return false;
            incoming.swap(m_incoming);
        }
        for (auto& queued : incoming) {
            queued->handle.reset(curl_easy_init());
            if (!queued->handle) {
                complete(std::move(queued), noHandle());
                continue;
            }
            setOptions(queued->handle.get(), queued->transfer);
            curl_easy_setopt(queued->handle.get(), CURLOPT_PRIVATE, queued.get());
            curl_multi_add_handle(multi, queued->handle.get());
            running.push_back(std::move(queued));
        }
        return true;
    }

    // The handle leaves the multi handle before its result is read, which curl_easy_getinfo still
    // allows. Its Queued is found by handle and moved out, and the empty slot is erased; the break
    // is needed because erase invalidates the iterator.
    void finishDone(CURLM* multi, std::vector<std::unique_ptr<Queued>>& running)
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* handle = message->easy_handle;
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, handle);
            for (auto it = running.begin(); it != running.end(); ++it) {
                if ((*it)->handle.get() != handle)
                    continue;
                const HttpResult result = resultOf(handle, code, (*it)->transfer);
                complete(std::move(*it), result);
                running.erase(it);
                break;
            }
        }
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Queued>> m_incoming;
    CURLM* m_multi = nullptr;
    bool m_stopping = false;
    std::thread m_thread;
};

Worker& worker()
{
    static Worker instance;
    return instance;
}

} // namespace

HttpResult HttpClient::perform(const HttpRequest& request)
{
    initialiseOnce();
    Handle handle(curl_easy_init());
    if (!handle)
        return noHandle();
    Transfer transfer(request);
    setOptions(handle.get(), transfer);
    const CURLcode code = curl_easy_perform(handle.get());
    return resultOf(handle.get(), code, transfer);
}

// Capturing body by reference holds because perform returns only after the transfer ends; bytes
// append to what body already held and stay there on failure.
HttpResult HttpClient::fetch(const HttpRequest& request, std::string& body)
{
    HttpRequest collecting = request;
    collecting.onData = [&body](const char* data, size_t size) {
        body.append(data, size);
        return true;
    };
    return perform(collecting);
}

void HttpClient::send(HttpRequest request, Completion completion)
{
    initialiseOnce();
    worker().add(std::make_unique<Queued>(std::move(request), std::move(completion)));
}

// Transfers already set up keep the authorities they started with.
void HttpClient::setTrustedAuthorities(const std::string& pemFile)
{
    std::lock_guard<std::mutex> lock(authoritiesMutex());
    trustedAuthorities() = pemFile;
}

} // namespace host
