// HTTP GETs over libcurl's easy interface (see HttpClient.h).
#include "host/HttpClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace host {

namespace {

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

struct Transfer
{
    const HttpRequest& request;
    uint64_t received = 0;
    bool tooLarge = false;
};

size_t receive(char* data, size_t size, size_t count, void* context)
{
    Transfer& transfer = *static_cast<Transfer*>(context);
    const size_t bytes = size * count;
    transfer.received += bytes;
    if (transfer.request.maxBodyBytes && transfer.received > transfer.request.maxBodyBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    if (transfer.request.onData && !transfer.request.onData(data, bytes))
        return 0;
    return bytes;
}

int progress(void* context, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    const HttpRequest& request = static_cast<Transfer*>(context)->request;
    return request.onProgress(static_cast<double>(received), static_cast<double>(expected)) ? 0 : 1;
}

struct HandleDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void setOptions(CURL* handle, Transfer& transfer, char* errorText)
{
    const HttpRequest& request = transfer.request;
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string authorities = currentAuthorities();
    if (!authorities.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, authorities.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // signals are process-wide; transfers run on any thread
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    if (request.connectTimeoutSeconds > 0)
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    if (request.totalTimeoutSeconds > 0)
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, request.totalTimeoutSeconds);
    if (request.failOnHttpError)
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    if (request.maxBodyBytes)
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    if (request.onProgress) {
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    }
}

} // namespace

HttpResult HttpClient::get(const HttpRequest& request)
{
    initialiseOnce();
    HttpResult result;
    std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
    if (!handle) {
        result.outcome = HttpOutcome::NoHandle;
        result.error = "no transfer handle";
        return result;
    }
    Transfer transfer{request};
    char errorText[CURL_ERROR_SIZE] = "";
    setOptions(handle.get(), transfer, errorText);
    const CURLcode code = curl_easy_perform(handle.get());
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &result.status);
    if (code == CURLE_OK) {
        result.outcome = HttpOutcome::Done;
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the reply is larger than allowed";
    } else {
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    }
    return result;
}

void HttpClient::setTrustedAuthorities(const std::string& pemFile)
{
    std::lock_guard<std::mutex> lock(authoritiesMutex());
    trustedAuthorities() = pemFile;
}

} // namespace host
