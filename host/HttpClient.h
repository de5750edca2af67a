// HTTP transfers of the host: one blocking GET per call on the calling thread, over libcurl's
// easy interface. Shared by everything in the client that speaks HTTP (the game's updater and
// helpers, the account kits' transport).
//
// Every transfer verifies the TLS peer and its host name, speaks only http and https, does not
// follow redirects and is bounded by its time-outs. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace host {

struct HttpRequest
{
    std::string url;
    long connectTimeoutSeconds = 0; // 0: libcurl's own
    long totalTimeoutSeconds = 0;   // 0: none
    // A reply status of 400 or more fails the transfer instead of delivering its body.
    bool failOnHttpError = false;
    // More body bytes than this fail the transfer; 0: no limit.
    uint64_t maxBodyBytes = 0;
    // Each piece of the body as it arrives; returning false aborts the transfer. Without a
    // sink the body is dropped.
    std::function<bool(const char* data, size_t size)> onData;
    // Bytes received so far and expected in all (0 while unknown), called often with the
    // same values; returning false aborts the transfer.
    std::function<bool(double received, double expected)> onProgress;
};

enum class HttpOutcome {
    Done,     // the whole reply arrived
    NoHandle, // the transfer could not be set up
    Failed,   // refused, broken, timed out, aborted, too large or (when asked) an error status
};

struct HttpResult
{
    HttpOutcome outcome = HttpOutcome::Failed;
    long status = 0;   // the reply's status code, 0 when none arrived
    std::string error; // what went wrong, empty when Done
    bool ok() const { return outcome == HttpOutcome::Done; }
};

class HttpClient
{
  public:
    static HttpResult get(const HttpRequest& request);

    // The certificate authorities that TLS peers are checked against: a PEM file, or the
    // empty text for the system's own (the default).
    static void setTrustedAuthorities(const std::string& pemFile);
};

} // namespace host
