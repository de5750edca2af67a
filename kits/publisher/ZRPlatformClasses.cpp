// The kits' class methods for the game, turning platform values into kit calls and back.
#include "kits/publisher/ZRPlatformClasses.h"

#include <memory>

#include "host/PlatformClasses.h"
#include "kits/channel/ZAVAZ.h"
#include "kits/publisher/DUVedoroza.h"
#include "kits/publisher/ZRHudView.h"
#include "kits/publisher/ZRKitHooks.h"
#include "kits/publisher/ZRKitScreens.h"

using host::PlatformClasses;
using host::PlatformValue;
using host::PlatformValues;

namespace {

const char kPublisherKit[] = "DUVedoroza";
const char kChannelKit[] = "ZAVAZ";
const char kHudView[] = "ZRHudView";

// Registers a void class method ('v') whose body sees the raw arguments. The wrapper always
// answers with an empty platform value.
void add(const char* className, const char* selector, const char* kinds,
         std::function<void(const PlatformValues&)> body)
{
    PlatformClasses::registerClassMethod(className, selector, kinds, 'v', [body](const PlatformValues& arguments) {
        body(arguments);
        return PlatformValue();
    });
}

std::string text(const PlatformValue& value)
{
    // Any non-string value reads as empty text, so the kit gets "" rather than a failure.
    return value.kind == PlatformValue::Kind::String ? value.text : std::string();
}

void runBlock(const PlatformValue& block, const PlatformValues& arguments)
{
    // A value that is not a block, or that holds no callable, is ignored, so an absent block is
    // simply skipped.
    if (block.kind == PlatformValue::Kind::Block && block.block)
        block.block(arguments);
}

PlatformValue entityValue(const ZREntity::Ref& entity)
{
    // Optional fields go in only when set, and isNew is always present. A null entity gives an
    // empty dictionary.
    PlatformValue value = PlatformValue::dictionary();
    if (!entity)
        return value;
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"uId", &entity->uId}, {"uName", &entity->uName}, {"zrsso", &entity->zrsso}, {"ipv4", &entity->ipv4}};
    for (const auto& field : fields)
        if (*field.second)
            value.setValueForKey(field.first, PlatformValue::string(**field.second));
    value.setValueForKey("isNew", PlatformValue::boolean(entity->isNew));
    return value;
}

// The game's receiver of forwarded channel events: an object answering the channel selectors.
std::shared_ptr<ZAVAZDelegate> gameReceiver(const std::shared_ptr<host::PlatformObject>& object)
{
    auto receiver = std::make_shared<ZAVAZDelegate>();
    // A null object still gets a receiver, with none of its callbacks set.
    if (!object)
        return receiver;
    // The receiver holds the game object weakly and checks respondsToSelector, so each forwarded
    // event is dropped once the object is gone or when it lacks that selector.
    std::weak_ptr<host::PlatformObject> weak = object;
    auto perform = [weak](const char* selector, PlatformValues arguments) {
        if (auto target = weak.lock(); target && target->respondsToSelector(selector))
            target->perform(selector, arguments);
    };
    receiver->logOutCallBack = [perform](const std::string& sub) {
        perform("logOutCallBack:", {PlatformValue::string(sub)});
    };
    receiver->gameLoginSuc = [perform] { perform("gameLoginSuc", {}); };
    receiver->cancelUpdateCallBack = [perform] { perform("cancelUpdateCallBack", {}); };
    receiver->callBackForgetGamePwd = [perform] { perform("callBackForgetGamePwd", {}); };
    receiver->gameLoginCallback = [perform](const std::string& name, const std::string& password) {
        perform("gameLoginCallback:password:", {PlatformValue::string(name), PlatformValue::string(password)});
    };
    receiver->logSendSMSCallback = [perform](const std::string& name) {
        perform("logSendSMSCallback:", {PlatformValue::string(name)});
    };
    return receiver;
}

struct Kept
{
    // The game's receiver object, retained as the kit does.
    std::shared_ptr<host::PlatformObject> gameObject;
};

Kept& kept()
{
    static Kept instance;
    return instance;
}

void addPublisherKit()
{
    add(kPublisherKit,
        "JQ_initWithLocation:productedId:unionId:uionSId:gameCode:debug:appId:appKey:initCompleteBlock:", "@@@@@c@@?",
        [](const PlatformValues& a) {
            // Kinds "@@@@@c@@?" mean five objects, the debug flag as a char at index 5, two more
            // objects, and the completion block at index 8. The block value is captured by the
            // kit's completion.
            const PlatformValue complete = a[8];
            DUVedoroza::sharedInstance().JQ_init(text(a[0]), text(a[1]), text(a[2]), text(a[3]), text(a[4]),
                                                 a[5].boolValue(), text(a[6]), text(a[7]),
                                                 [complete] { runBlock(complete, {}); });
        });
    add(kPublisherKit, "registPushNotifyType", "",
        [](const PlatformValues&) { DUVedoroza::sharedInstance().registPushNotifyType(); });
    // The version as a text, or (from the scripts' bridge, whose argument is a table) the
    // table's "versionNumber".
    add(kPublisherKit, "appVersionUpdateWithVersionNumber:", "@", [](const PlatformValues& a) {
        // Example: a dictionary {versionNumber: "2.1"} gives "2.1". A non-string result, or no
        // hook installed, does nothing.
        const PlatformValue& version =
            a[0].kind == PlatformValue::Kind::Dictionary ? a[0].valueForKey("versionNumber") : a[0];
        if (version.kind == PlatformValue::Kind::String && ZRKitHooks::shared().appVersionUpdate)
            ZRKitHooks::shared().appVersionUpdate(version.text);
    });
    add(kPublisherKit, "JQ_setJQDelegate:", "@", [](const PlatformValues& a) {
        // Kept strongly here because the receiver built below holds it only weakly; without this
        // the game's object could go and every channel event would be dropped.
        kept().gameObject = a[0].object;
        DUVedoroza::sharedInstance().JQ_setJQDelegate(gameReceiver(a[0].object));
    });
    add(kPublisherKit, "JQ_showLoginViewWithSuccessedBlock:failedBlock:", "??", [](const PlatformValues& a) {
        const PlatformValue success = a[0], failure = a[1];
        // Success hands the game the entity as a dictionary, and failure hands the code and
        // message as two values.
        DUVedoroza::sharedInstance().JQ_showLoginView(
            [success](const ZREntity::Ref& entity) { runBlock(success, {entityValue(entity)}); },
            [failure](int32_t code, const std::string& msg) {
                runBlock(failure, {PlatformValue::integer(code), PlatformValue::string(msg)});
            });
    });
    add(kPublisherKit, "JQ_logoutWithCompleteBlock:", "?", [](const PlatformValues& a) {
        const PlatformValue complete = a[0];
        DUVedoroza::sharedInstance().JQ_logout([complete] { runBlock(complete, {}); });
    });
    add(kPublisherKit, "JQ_setServerId:successedBlock:failedBlock:", "@??", [](const PlatformValues& a) {
        const PlatformValue success = a[1], failure = a[2];
        // A numeric server id is sent as its decimal text, so 12 and "12" reach the kit alike.
        DUVedoroza::sharedInstance().JQ_setServerId(
            a[0].kind == PlatformValue::Kind::Number ? std::to_string(a[0].intValue()) : text(a[0]),
            [success] { runBlock(success, {}); },
            [failure](int32_t code, const std::string& msg) {
                runBlock(failure, {PlatformValue::integer(code), PlatformValue::string(msg)});
            });
    });
    add(kPublisherKit, "enterUserCenter", "",
        [](const PlatformValues&) { DUVedoroza::sharedInstance().enterUserCenter(); });
}

} // namespace

void ZRPlatformClasses::install()
{
    // Screens go first: they fill the hooks, including the appVersionUpdate used above, and
    // register their own DUVedoroza methods.
    ZRKitScreens::install();
    addPublisherKit();
    add(kChannelKit, "changeLogOption:", "i",
        [](const PlatformValues& a) { ZAVAZ::instance().changeLogOption(a[0].intValue()); });
    // description() turns any argument into text, so a non-string still shows.
    add(kHudView, "iZRToast:", "@", [](const PlatformValues& a) { ZRHudView::iZRToast(a[0].description()); });
}

void ZRPlatformClasses::uninstall()
{
    // Removing DUVedoroza also takes the methods ZRKitScreens registered under that class name.
    for (const char* name : {kPublisherKit, kChannelKit, kHudView})
        PlatformClasses::removeClass(name);
    // Resetting Kept releases the game's receiver object.
    kept() = Kept();
}
