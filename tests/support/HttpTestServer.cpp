// The loopback HTTP(S) server of the tests and its certificate authority (see HttpTestServer.h).
#include "tests/support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

// The header holds the context as void*, with no OpenSSL types. This casts it back to an SSL_CTX*,
// and null means plain HTTP.
SSL_CTX* context(void* tls)
{
    return static_cast<SSL_CTX*>(tls);
}

// One accepted connection, plain or TLS.
class Connection
{
  public:
    // With a context, the TLS handshake runs here on the connection's thread, before any request
    // bytes are read. A failed handshake marks the connection broken, and handle() drops it
    // without reading.
    Connection(int fd, SSL_CTX* tls) : m_fd(fd)
    {
        if (!tls)
            return;
        m_ssl = SSL_new(tls);
        SSL_set_fd(m_ssl, fd);
        if (SSL_accept(m_ssl) != 1)
            m_broken = true; // the client refused our certificate, or spoke no TLS
    }
    // close_notify is sent only after a successful handshake. The SSL object is freed and the
    // socket closed in every case, so a Connection owns its fd from construction.
    ~Connection()
    {
        if (m_ssl) {
            if (!m_broken)
                SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        close(m_fd);
    }

    bool usable() const { return !m_broken; }

    // The request head up to its blank line and whatever of the body came with it, or what
    // arrived before the peer stopped.
    std::string readHead()
    {
        // Reading stops at the blank line, when the peer stops, or once at least 65536 bytes have
        // arrived. handle() rejects a head still lacking the blank line.
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && readMore(head)) {
        }
        return head;
    }

    // Appends the next bytes from the peer; false when it stopped.
    bool readMore(std::string& into)
    {
        char buffer[4096];
        // SSL_read and recv both return 0 at end of stream and a negative value on error; either
        // ends the reading.
        const int n =
            m_ssl ? SSL_read(m_ssl, buffer, sizeof buffer) : static_cast<int>(recv(m_fd, buffer, sizeof buffer, 0));
        if (n <= 0)
            return false;
        into.append(buffer, static_cast<size_t>(n));
        return true;
    }

    bool send(const std::string& bytes)
    {
        size_t sent = 0;
        // This loops because a send can take fewer bytes than asked. MSG_NOSIGNAL keeps a plain
        // write to a closed peer from raising SIGPIPE; TLS writes have no such flag, so the
        // constructor ignores SIGPIPE.
        while (sent < bytes.size()) {
            const int n = m_ssl
                              ? SSL_write(m_ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                              : static_cast<int>(::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

  private:
    int m_fd;
    SSL* m_ssl = nullptr;
    bool m_broken = false;
};

// This is the largest Content-Length handle() accepts, 1 MiB. A larger declared body closes the
// connection unanswered and uncounted.
constexpr size_t kMaxRequestBody = 1 << 20;

// Header names are stored through this, so a lookup of "content-length" matches any case the
// client sent. tolower is given an unsigned char because a negative char is undefined for it.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The request line and headers of `head` (which ends with the blank line and may carry the
// start of the body).
HttpTestRequest parseHead(const std::string& head)
{
    // Example: "GET /a/b?x=1 HTTP/1.1" gives method "GET", target "/a/b?x=1", path "/a/b" and
    // query "x=1". A request line with no second space leaves target, path and query empty.
    HttpTestRequest request;
    const size_t lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const size_t start = line.find(' ');
    const size_t end = start == std::string::npos ? start : line.find(' ', start + 1);
    request.method = line.substr(0, start);
    request.target = end == std::string::npos ? std::string() : line.substr(start + 1, end - start - 1);
    const size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    request.query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
    const size_t headEnd = head.find("\r\n\r\n");
    // Each header line is split at its first colon and leading spaces of the value are skipped. A
    // line without a colon is dropped, and a repeated name keeps its last value.
    for (size_t at = lineEnd + 2; at < headEnd;) {
        const size_t next = head.find("\r\n", at);
        const std::string field = head.substr(at, next - at);
        const size_t colon = field.find(':');
        if (colon != std::string::npos) {
            const size_t value = field.find_first_not_of(' ', colon + 1);
            request.headers[lowerCase(field.substr(0, colon))] =
                value == std::string::npos ? std::string() : field.substr(value);
        }
        at = next + 2;
    }
    // Bytes after the blank line are the start of the body. handle() reads the rest and trims the
    // body to Content-Length.
    request.body = head.substr(headEnd + 4);
    return request;
}

std::string statusHead(const HttpReply& reply)
{
    // The reason phrase depends only on the status: below 400 it is "OK", even for 301, and
    // otherwise "Error".
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + (reply.status < 400 ? " OK" : " Error") + "\r\n";
    // Content-Length is announcedLength when that is set, otherwise the body's size. An endless
    // reply without announcedLength announces no length. "Connection: close" matches the handling
    // of one request per connection.
    if (reply.announcedLength)
        head += "Content-Length: " + std::to_string(reply.announcedLength) + "\r\n";
    else if (!reply.endless)
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const std::string& line : reply.headers)
        head += line + "\r\n";
    return head + "\r\n";
}

// Setup steps throw with the step's name, so a server that cannot bind or load its identity fails
// at construction with that name.
void check(bool ok, const std::string& what)
{
    if (!ok)
        throw std::runtime_error(what);
}

} // namespace

HttpTestServer::HttpTestServer(const TlsIdentity* tls, int port)
{
    std::signal(SIGPIPE, SIG_IGN); // TLS writes to a peer that left would end the test program
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    check(m_listener >= 0, "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const int reuse = 1; // a fixed port is free again at once after the last run
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    check(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
          "bind 127.0.0.1:" + std::to_string(port));
    check(listen(m_listener, 128) == 0, "listen");
    // This reads back the bound port, which differs from `port` only when `port` was 0 and the
    // kernel chose one.
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // The PEM texts are parsed from memory. SSL_CTX_use_certificate and SSL_CTX_use_PrivateKey
    // take their own references, so freeing the parsed objects below leaves the context usable.
    if (tls) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        BIO* certificate = BIO_new_mem_buf(tls->certificate.data(), static_cast<int>(tls->certificate.size()));
        BIO* key = BIO_new_mem_buf(tls->key.data(), static_cast<int>(tls->key.size()));
        X509* x509 = PEM_read_bio_X509(certificate, nullptr, nullptr, nullptr);
        EVP_PKEY* pkey = PEM_read_bio_PrivateKey(key, nullptr, nullptr, nullptr);
        check(x509 && pkey && SSL_CTX_use_certificate(ctx, x509) == 1 && SSL_CTX_use_PrivateKey(ctx, pkey) == 1,
              "server identity");
        X509_free(x509);
        EVP_PKEY_free(pkey);
        BIO_free(certificate);
        BIO_free(key);
        m_tls = ctx;
    }
    // The acceptor starts last, once the listener and the TLS context it uses are ready.
    m_acceptor = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer()
{
    // Order matters here. m_stopping is set first, so the wakeup of accept reads as a stop.
    // releaseHeld then wakes held and delayed replies, because delayed waits end on m_stopping.
    // The acceptor is joined before the connection threads, so no thread is added while they are
    // joined.
    m_stopping = true;
    shutdown(m_listener, SHUT_RDWR); // wakes the blocked accept
    releaseHeld();
    m_acceptor.join();
    for (std::thread& connection : m_connections)
        connection.join();
    close(m_listener);
    // SSL_CTX_free does nothing on null, so a plain server passes through here too.
    SSL_CTX_free(context(m_tls));
}

std::string HttpTestServer::url(const std::string& path) const
{
    return std::string(m_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

void HttpTestServer::serve(const std::string& path, const HttpReply& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A later serve for the same path replaces the earlier reply. Connections read the table under
    // the same mutex, so replies may change while a test runs.
    m_replies[path] = reply;
}

void HttpTestServer::releaseHeld()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The flag stays set, so a held reply arriving after this call sends its body without waiting.
    m_heldReleased = true;
    m_released.notify_all();
}

int HttpTestServer::requestCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_counts.find(path);
    // Counts are kept by path without the query, so /a?x=1 and /a?x=2 count together.
    return found == m_counts.end() ? 0 : found->second;
}

std::vector<std::string> HttpTestServer::requestedPaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths;
}

void HttpTestServer::acceptLoop()
{
    for (;;) {
        const int fd = accept(m_listener, nullptr, nullptr);
        // A failed accept (the listener shut down by the destructor) or a stop ends the loop. A
        // connection accepted just as the stop began is closed unanswered.
        if (fd < 0 || m_stopping) {
            if (fd >= 0)
                close(fd);
            return;
        }
        // Only this thread adds connections; the destructor joins them after this loop ends.
        m_connections.emplace_back([this, fd] { handle(fd); });
    }
}

void HttpTestServer::setHandler(std::function<HttpReply(const HttpTestRequest&)> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

HttpReply HttpTestServer::replyFor(const HttpTestRequest& request)
{
    // Only requests with a complete head and body reach this point, and they are counted and
    // logged before the reply is chosen, so 404s count too. A fixed reply is returned under the
    // lock. The handler is copied out and called unlocked, so it may call back into the server
    // without deadlock.
    std::function<HttpReply(const HttpTestRequest&)> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_counts[request.path];
        m_paths.push_back(request.path);
        const auto found = m_replies.find(request.path);
        if (found != m_replies.end())
            return found->second;
        handler = m_handler;
    }
    if (handler)
        return handler(request);
    HttpReply missing;
    missing.status = 404;
    missing.body = "not found";
    return missing;
}

void HttpTestServer::handle(int fd)
{
    // Each connection runs on its own thread and carries one request. Every early return before
    // replyFor closes it without a reply or a count.
    Connection connection(fd, context(m_tls));
    if (!connection.usable())
        return;
    const std::string head = connection.readHead();
    if (head.find("\r\n\r\n") == std::string::npos)
        return;
    HttpTestRequest request = parseHead(head);
    const auto declared = request.headers.find("content-length");
    // A missing or unparsable Content-Length means no body. Example: "Content-Length: 5" with 3
    // body bytes in the head reads on until 5 bytes arrive, and resize cuts off anything beyond
    // them.
    const size_t expected = declared == request.headers.end() ? 0 : std::strtoul(declared->second.c_str(), nullptr, 10);
    if (expected > kMaxRequestBody)
        return;
    while (request.body.size() < expected && connection.readMore(request.body)) {
    }
    if (request.body.size() < expected)
        return;
    request.body.resize(expected);
    const HttpReply reply = replyFor(request);
    // m_total rises for every request that reached replyFor, including 404s and noReply replies.
    ++m_total;
    // The delay waits with a predicate on m_stopping, so only the destructor ends it early; a
    // notify from releaseHeld alone resumes the wait.
    if (reply.delayMillis > 0) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released.wait_for(lock, std::chrono::milliseconds(reply.delayMillis), [this] { return m_stopping.load(); });
    }
    // A noReply reply closes the connection after reading the request. The head goes out before a
    // held body waits, so the client sees headers and then stalls.
    if (reply.noReply || !connection.send(statusHead(reply)))
        return;
    if (reply.held) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A held reply waits with no timeout until releaseHeld. The destructor calls releaseHeld,
        // so shutdown does not block here.
        m_released.wait(lock, [this] { return m_heldReleased; });
    }
    // Example: a 10-byte truncated body with pieceSize 4 sends 4 bytes, then 1, under a
    // Content-Length of 10. With pieceSize 0 the piece is the whole length, sent in one write.
    const size_t length = reply.truncated ? reply.body.size() / 2 : reply.body.size();
    const size_t piece = reply.pieceSize ? reply.pieceSize : length;
    // An endless reply repeats the body until a send fails or the server stops. An empty body ends
    // the loop at once, so it cannot spin.
    do {
        for (size_t at = 0; at < length; at += piece) {
            if (!connection.send(reply.body.substr(at, std::min(piece, length - at))))
                return;
        }
    } while (reply.endless && !m_stopping && length > 0);
}

// --- certificates ---

namespace {

EVP_PKEY* pkey(void* key)
{
    return static_cast<EVP_PKEY*>(key);
}

X509* x509(void* cert)
{
    return static_cast<X509*>(cert);
}

// Builds an X.509v3 extension from its text form. Issuer and subject are set, so values such as
// "hash" and "keyid:always" can be computed from those certificates.
void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(extension != nullptr, "certificate extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `name`, signed by the issuer (itself when null).
X509* makeCertificate(EVP_PKEY* key, const std::string& name, X509* issuer, EVP_PKEY* issuerKey, long serial)
{
    // Version 2 means X.509 v3, since versions count from 0. Validity runs from an hour in the
    // past to a day ahead. The callers add extensions and sign afterwards.
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1,
                               -1, 0);
    // With no issuer, the certificate names itself as issuer, which makes it self-signed once it
    // is signed with its own key.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : subject);
    return cert;
}

std::string pemOf(X509* cert)
{
    // This serialises to PEM in a memory BIO. The BIO owns the buffer, so the text is copied out
    // before the BIO is freed.
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(size));
    BIO_free(bio);
    return text;
}

std::string pemOf(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // The key is written unencrypted, with no cipher and no passphrase, so the server loads it
    // with no password callback.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(size));
    BIO_free(bio);
    return text;
}

// Only IPv4 text counts as an address; anything else, IPv6 included, becomes a DNS name in
// issue().
bool isAddress(const std::string& host)
{
    in_addr address;
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

} // namespace

TestCertificateAuthority::TestCertificateAuthority()
{
    // This makes a P-256 key and a self-signed certificate with serial 1. The certificate is
    // marked critical as a CA that may sign certificates and CRLs. Its subject key identifier is
    // what issued certificates reference.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "authority key");
    X509* cert = makeCertificate(key, "Test Authority", nullptr, key, 1);
    addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(cert, cert, NID_subject_key_identifier, "hash");
    X509_sign(cert, key, EVP_sha256());
    // The authority keeps its key and certificate for signing and frees them in the destructor;
    // only the certificate's PEM is exposed.
    m_key = key;
    m_cert = cert;
    m_certificatePem = pemOf(cert);
}

TestCertificateAuthority::~TestCertificateAuthority()
{
    X509_free(x509(m_cert));
    EVP_PKEY_free(pkey(m_key));
}

TlsIdentity TestCertificateAuthority::issue(const std::string& host) const
{
    // Serial numbers start at 2, after the authority's own 1, and are shared by every authority in
    // the process. The counter is atomic, so concurrent issues get distinct serials.
    static std::atomic<long> serial{2};
    EVP_PKEY* key = EVP_EC_gen("P-256");
    check(key != nullptr, "server key");
    X509* cert = makeCertificate(key, host, x509(m_cert), pkey(m_key), serial++);
    addExtension(cert, x509(m_cert), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, x509(m_cert), NID_authority_key_identifier, "keyid:always");
    addExtension(cert, x509(m_cert), NID_subject_alt_name, ((isAddress(host) ? "IP:" : "DNS:") + host).c_str());
    X509_sign(cert, pkey(m_key), EVP_sha256());
    // Only PEM copies leave this function; the OpenSSL objects are freed here.
    TlsIdentity identity{pemOf(cert), pemOf(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return identity;
}

} // namespace testsupport
