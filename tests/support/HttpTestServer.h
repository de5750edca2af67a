// An HTTP server on loopback for the tests of HTTP clients: it answers requests from a table of
// paths the test fills (whole, in pieces, held until the test releases it, delayed, cut short,
// failing or closed without a reply) or from a handler that sees the whole request, counts
// the requests, and serves over TLS when given a certificate. Each connection carries one
// request and is closed after the reply.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpReply
{
    int status = 200;
    std::string body;
    // Bytes per write of the body (0: one write); the pieces go out as separate sends.
    size_t pieceSize = 0;
    // The body waits until releaseHeld() (the headers go out first).
    bool held = false;
    // Announces the whole length but sends only the first half of the body, then closes.
    bool truncated = false;
    // Closes the connection without answering.
    bool noReply = false;
    // Waits this long before answering (cut short when the server stops).
    int delayMillis = 0;
    // Extra header lines ("Location: /x").
    std::vector<std::string> headers;
    // Sends the body again and again until the client leaves or the server stops; no length
    // is announced unless `announcedLength` is set.
    bool endless = false;
    // The Content-Length to announce instead of the body's size (0: the body's size).
    uint64_t announcedLength = 0;
};

// One request as it arrived.
struct HttpTestRequest
{
    std::string method;
    std::string target; // path and query, as sent
    std::string path;
    std::string query;                          // after "?", without it
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

// PEM texts of a server certificate and its private key.
struct TlsIdentity
{
    std::string certificate;
    std::string key;
};

class HttpTestServer
{
  public:
    // Listens on 127.0.0.1 at `port`, or a free port when 0; with an identity, speaks TLS.
    // Throws when the port is taken.
    explicit HttpTestServer(const TlsIdentity* tls = nullptr, int port = 0);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" (https with TLS).
    std::string url(const std::string& path) const;

    // Paths without a reply go to the handler, or get 404 without one.
    void serve(const std::string& path, const HttpReply& reply);
    // Called on the connection's thread; set before the first request arrives.
    void setHandler(std::function<HttpReply(const HttpTestRequest&)> handler);
    // Lets held bodies go, those waiting and those to come.
    void releaseHeld();

    int requestCount(const std::string& path) const;
    int totalRequests() const { return m_total.load(); }
    // The paths requested, in arrival order.
    std::vector<std::string> requestedPaths() const;

  private:
    void acceptLoop();
    void handle(int fd);
    HttpReply replyFor(const HttpTestRequest& request);

    int m_listener = -1;
    int m_port = 0;
    void* m_tls = nullptr; // SSL_CTX
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_total{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_heldReleased = false;
    std::map<std::string, HttpReply> m_replies;
    std::function<HttpReply(const HttpTestRequest&)> m_handler;
    std::map<std::string, int> m_counts;
    std::vector<std::string> m_paths;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

// A certificate authority made for one test, and server identities it signs.
class TestCertificateAuthority
{
  public:
    TestCertificateAuthority();
    ~TestCertificateAuthority();
    // PEM of the authority's own certificate, to trust it.
    const std::string& certificatePem() const { return m_certificatePem; }
    // A server identity for `host` (an IP address or a DNS name) signed by this authority.
    TlsIdentity issue(const std::string& host) const;

  private:
    void* m_key = nullptr;  // EVP_PKEY
    void* m_cert = nullptr; // X509
    std::string m_certificatePem;
};

} // namespace testsupport
