// The account-kit stand-in's classes and their recorded state.
#include "host/AccountKitStandIn.h"

#include <cstdio>

#include "host/PlatformClasses.h"

namespace host {

namespace {

const char kPublisherKit[] = "DUVedoroza";
const char kChannelKit[] = "ZAVAZ";
const char kHudView[] = "ZRHudView";

struct State
{
    StandInLogin nextLogin;
    PlatformValue delegate;
    bool started = false;
    bool startedWithAppKey = false;
    std::string serverId;
    std::vector<std::string> calls;
    std::vector<std::string> toasts;
};

State& state()
{
    static State instance;
    return instance;
}

// Anything that is not a block, a nil completion for instance, is skipped rather than called.
void runBlock(const PlatformValue& block, const PlatformValues& arguments)
{
    if (block.kind == PlatformValue::Kind::Block)
        block.block(arguments);
}

void notifyDelegateOfLogout()
{
    // The delegate is held in a local copy for the call, so it stays set even if the callback
    // resets the recorded state. It is told only when it answers respondsToSelector for
    // logOutCallBack:.
    const PlatformValue delegate = state().delegate;
    if (delegate.object && delegate.object->respondsToSelector("logOutCallBack:"))
        delegate.object->perform("logOutCallBack:", {PlatformValue()});
}

// Registers `selector` of `className`, recording each call before running `body`.
void add(const char* className, const std::string& selector, const std::string& kinds,
         std::function<void(const PlatformValues&)> body)
{
    PlatformClasses::registerClassMethod(className, selector, kinds, 'v',
                                         [className, selector, body](const PlatformValues& arguments) {
                                             // The call is logged before the body runs, so a body
                                             // may extend the entry it belongs to, as
                                             // changeLogOption: does.
                                             state().calls.push_back(std::string(className) + " " + selector);
                                             if (body)
                                                 body(arguments);
                                             return PlatformValue();
                                         });
}

void addPublisherKit()
{
    add(kPublisherKit,
        "JQ_initWithLocation:productedId:unionId:uionSId:gameCode:debug:appId:appKey:initCompleteBlock:", "@@@@@c@@?",
        [](const PlatformValues& a) {
            state().started = true;
            // Argument 7 is the app key, and only a non-empty string counts. Argument 8 is the
            // completion block, run at once.
            state().startedWithAppKey = a[7].kind == PlatformValue::Kind::String && !a[7].text.empty();
            runBlock(a[8], {});
        });
    add(kPublisherKit, "registPushNotifyType", "", nullptr);
    add(kPublisherKit, "appVersionUpdateWithVersionNumber:", "@", nullptr);
    add(kPublisherKit, "JQ_setJQDelegate:", "@", [](const PlatformValues& a) { state().delegate = a[0]; });
    add(kPublisherKit, "JQ_showLoginViewWithSuccessedBlock:failedBlock:", "??", [](const PlatformValues& a) {
        const StandInLogin login = state().nextLogin;
        if (!login.succeeds) {
            // A failure passes code 1 and the scripted reason, the (code, message) pair the
            // wrapper reads its message from.
            runBlock(a[1], {PlatformValue::integer(1), PlatformValue::string(login.failureReason)});
            return;
        }
        PlatformValue entity = PlatformValue::dictionary();
        entity.setValueForKey("uId", PlatformValue::string(login.userId));
        entity.setValueForKey("zrsso", PlatformValue::string(login.sessionToken));
        runBlock(a[0], {entity});
    });
    add(kPublisherKit, "JQ_logoutWithCompleteBlock:", "?", [](const PlatformValues& a) {
        // The completion block runs before the delegate is told, so its toast is recorded before
        // the wrapper clears its login.
        runBlock(a[0], {});
        notifyDelegateOfLogout();
    });
    add(kPublisherKit, "JQ_setServerId:successedBlock:failedBlock:", "@??", [](const PlatformValues& a) {
        // Keeps the server id's text and reports success; the failure block is never run.
        state().serverId = a[0].text;
        runBlock(a[1], {});
    });
    add(kPublisherKit, "enterUserCenter", "", nullptr);
}

} // namespace

void AccountKitStandIn::install()
{
    // A second install, or one after another kit registered the class, changes nothing.
    if (PlatformClasses::hasClass(kPublisherKit))
        return;
    addPublisherKit();
    add(kChannelKit, "changeLogOption:", "i",
        [](const PlatformValues& a) { state().calls.back() += " " + std::to_string(a[0].intValue()); });
    add(kHudView, "iZRToast:", "@", [](const PlatformValues& a) {
        state().toasts.push_back(a[0].description());
        std::printf("toast: %s\n", a[0].description().c_str());
    });
}

void AccountKitStandIn::uninstall()
{
    for (const char* name : {kPublisherKit, kChannelKit, kHudView})
        PlatformClasses::removeClass(name);
    // The recorded state is cleared after the classes go, so the next install starts with a
    // successful default login and empty logs.
    state() = State();
}

void AccountKitStandIn::setNextLogin(const StandInLogin& login)
{
    state().nextLogin = login;
}

void AccountKitStandIn::reportLogout()
{
    notifyDelegateOfLogout();
}

std::vector<std::string> AccountKitStandIn::calls()
{
    return state().calls;
}

std::vector<std::string> AccountKitStandIn::toasts()
{
    return state().toasts;
}

bool AccountKitStandIn::started()
{
    return state().started;
}

bool AccountKitStandIn::startedWithAppKey()
{
    return state().startedWithAppKey;
}

std::string AccountKitStandIn::serverId()
{
    return state().serverId;
}

} // namespace host
