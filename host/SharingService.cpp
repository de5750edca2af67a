// The recording sharing stand-in.
#include "host/SharingService.h"

namespace host {

namespace {

struct State
{
    bool registered = false;
    bool weChatConnected = false;
    bool weChatInstalled = false;
    // Until setNextResult changes it, every share reports success with error code 0 and an empty
    // description.
    int nextState = kShareSucceeded;
    int nextErrorCode = 0;
    std::string nextErrorDescription;
    std::vector<ShareContent> shared;
};

State& state()
{
    static State instance;
    return instance;
}

} // namespace

void SharingService::registerApp(const std::string& appKey)
{
    // An empty key counts as not registered; each call overwrites the previous answer.
    state().registered = !appKey.empty();
}

void SharingService::connectWeChat(const std::string& appId)
{
    // As with registerApp, only a non-empty id counts, and the last call decides.
    state().weChatConnected = !appId.empty();
}

bool SharingService::isRegistered()
{
    return state().registered;
}

bool SharingService::isWeChatConnected()
{
    return state().weChatConnected;
}

bool SharingService::isWeChatInstalled()
{
    return state().weChatInstalled;
}

void SharingService::setWeChatInstalled(bool installed)
{
    state().weChatInstalled = installed;
}

void SharingService::showShareSheet(const ShareContent& content, const ShareResultHandler& result)
{
    State& s = state();
    // The content is recorded even without a handler; the handler, when given, is called before
    // showShareSheet returns.
    s.shared.push_back(content);
    if (result)
        result(s.nextState, s.nextErrorCode, s.nextErrorDescription);
}

void SharingService::setNextResult(int resultState, int errorCode, const std::string& errorDescription)
{
    State& s = state();
    // The configured result applies to every later share until set again or reset.
    s.nextState = resultState;
    s.nextErrorCode = errorCode;
    s.nextErrorDescription = errorDescription;
}

std::vector<ShareContent> SharingService::sharedContents()
{
    // Returns a copy of the record.
    return state().shared;
}

void SharingService::reset()
{
    // Replacing the whole State also forgets WeChat being installed and every recorded share.
    state() = State();
}

} // namespace host
