// A stand-in for the channel's and the publisher's services, for the kit tests and for a
// person trying the kits (tools/kitfake): HTTP/1.1 on 127.0.0.1 at a free port, on threads of
// its own, optionally over TLS with a certificate made at start. It answers
// - the channel's user service "/index.php?r=user/<action>" (bodies decrypted),
// - the update check "/zavaz", the system messages "/sysmsg/sdkway",
// - the log services "/report.php?crypt=..." (payloads decrypted under either report key),
// - the publisher's services (any other path, answered from the scenario's routes or with an
//   empty success; its external-account login accepts the channel login token of a scenario
//   account, and its server list names one server), images and pages,
// from a JSON scenario: accounts, SMS codes, messages, the update reply, images, pages, and
// per-route overrides (status, body, delay, bad replies). Every request is recorded, decrypted.
//
// Scenario (every member optional):
//   "keys":     {"account", "iv", "startReport", "eventReport"}: the kit's shipped values otherwise
//   "accounts": [{"user_name", "password", "token", "guid", "passport_id", "phone",
//                 "subs": [{"sub_guid", "sub_user_name"}]}]  (register and quick play add more)
//   "smsCodes": {"<phone>": "<code>"}
//   "messages": [message objects]  (the system message reply's "data"; none: flag "n")
//   "update":   the update check's whole reply (none: no update)
//   "banners":  [banner objects]  (the advert list's "data", for "act=client.start")
//   "images":   {"<path>": "<Base64 of the image>"},  "pages": {"<path>": "<html>"}
//   "routes":   {"<route>": {"status", "body" (JSON or text), "delayMs", "location",
//                            "bad": "truncated" | "close" | "garbage"}}
// A route is "user/<action>", "zavaz", "sdkway", "report", "advert/<act>", or the path of
// anything else.
#pragma once

#include "tests/support/HttpTestServer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// One request as the fake understood it.
struct KitFakeRecord
{
    std::string method;
    std::string path;
    std::string query;
    // "user/<action>", "zavaz", "sdkway", "report", "advert/<act>", or the path for anything else.
    std::string route;
    // The decrypted text (user bodies, reports) or the body as it came.
    std::string plain;
    // `plain` split into key=value pairs (values as they stand); for a multipart form the
    // parts, and for a request without body the query's values, unescaped.
    std::map<std::string, std::string> fields;
    bool decrypted = false;
};

class KitFakeServer
{
  public:
    // The scenario is JSON text (above); throws std::runtime_error for text that is no JSON
    // object. With `tls`, serves https under a certificate of a fresh authority.
    explicit KitFakeServer(const std::string& scenario = "{}", bool tls = false);
    ~KitFakeServer();

    // "http://127.0.0.1:<port>" (https with TLS).
    std::string baseURL() const;
    int port() const;
    // PEM of the authority that signed the server's certificate (empty without TLS).
    const std::string& authorityPem() const { return m_authorityPem; }

    std::vector<KitFakeRecord> records() const;
    // The records of one route, in arrival order.
    std::vector<KitFakeRecord> recordsOf(const std::string& route) const;

    // The fake's own DES-CBC decryption of Base64 text (the kit's cipher, written apart from
    // it so each checks the other); false for text it cannot decrypt.
    static bool decrypt(const std::string& base64, const std::string& key, const std::string& ivHex,
                        std::string& plain);

    struct State;

  private:
    HttpReply answer(const HttpTestRequest& request);

    std::unique_ptr<State> m_state;
    std::string m_authorityPem;
    std::unique_ptr<TlsIdentity> m_identity;
    std::unique_ptr<HttpTestServer> m_server;
};

} // namespace testsupport
