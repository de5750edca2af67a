// ZRLoginWebView.
#include "kits/publisher/ZRLoginWebView.h"

#include "game/AppInfo.h"
#include "kits/channel/JQReplyReader.h"
#include "kits/publisher/DUVedoroza.h"
#include "kits/publisher/ZRHTTPRequest.h"
#include "kits/publisher/ZRUtils.h"
#include "kits/publisher/ZRWebText.h"

using host::ui::NavigationType;
using host::ui::WebView;

ZRLoginWebView& ZRLoginWebView::shareInstance()
{
    return sharedPage<ZRLoginWebView>();
}

void ZRLoginWebView::showLoginViewWithUrl(const std::string& url, const ZRDelegate::Ref& delegate)
{
    zrdelegate_ = delegate;
    // The incoming url must already carry a query, since parameters are appended with "&". The
    // result is kept in curUrl_ for redirectUrl and autoRegist.
    std::string address = url + "&sharedName=" + DUVedoroza::sharedInstance().getSharedName();
    if (!AppInfo::value("FacebookAppID").empty())
        address += "&fbapp=true";
    curUrl_ = address;
    requestWithUrl(address);
    show();
}

void ZRLoginWebView::redirectUrl(const std::string& suffix)
{
    if (!curUrl_.empty())
        requestWithUrl(curUrl_ + suffix);
}

void ZRLoginWebView::closeLoginView()
{
    dismiss();
}

void ZRLoginWebView::closeView()
{
    const ZRDelegate::Ref delegate = zrdelegate();
    // When the receiver listens for the close, the page is not dismissed here, and the receiver
    // must close it.
    if (delegate && delegate->morvikLoginViewCloseEvent)
        delegate->morvikLoginViewCloseEvent();
    else
        dismiss();
}

bool ZRLoginWebView::fromLoginOrigin()
{
    const std::string origin = ZRWebText::origin(DUVedoroza::sharedInstance().webLoginUrl);
    // An empty configured origin matches nothing, so every bridge command is refused.
    return !origin.empty() && origin == ZRWebText::origin(webView().currentURL());
}

bool ZRLoginWebView::shouldStartLoad(WebView&, const std::string& url, NavigationType)
{
    // A url that does not percent-decode is logged raw and loaded as an ordinary page, never run
    // as a command.
    const std::optional<std::string> requestString = ZRWebText::percentDecoded(url);
    ZRUtils::log("requestString:%s\n", requestString.value_or(url).c_str()); // the log masks sessions
    const std::optional<ZRWebText::BridgeCommand> command =
        requestString ? ZRWebText::bridgeCommand(*requestString) : std::nullopt;
    if (!command)
        return true;
    // A command is no page: it is never loaded, so the page that sent it stays.
    if (fromLoginOrigin())
        runCommand(command->command, command->payload);
    else
        ZRUtils::logError("Error: js-oc command from a page outside the web login page ignored: %s",
                          command->command.c_str());
    return false;
}

void ZRLoginWebView::didFinishLoad(WebView& view)
{
    ZRWebViewController::didFinishLoad(view);
    if (!fromLoginOrigin())
        return;
    const std::string url = view.currentURL();
    // Fetches the same address again with GET and shows that HTML in the shown web view.
    ZRHTTPRequest::instance()->asyRequestWithPath(
        url, "GET", std::nullopt,
        [url](const ZRHTTPRequest::Ref&, const std::string& html) {
            WebView& shown = shareInstance().webView();
            // The reply may arrive after the view has moved on, so it is shown only if the view
            // still has the fetched address.
            if (shown.currentURL() == url)
                shown.showPageHTML(html);
        },
        nullptr);
}

void ZRLoginWebView::runCommand(const std::string& command, const std::string& payload)
{
    // A zrWebLogin with an empty payload falls through to the last branch, as does any unknown
    // command, and shows kEncodeFailed.
    if (command == "zrWebLogin" && !payload.empty())
        webLogin(payload);
    else if (command == "morvikAutoRegist")
        autoRegist();
    else if (command == "morvikShowMessage")
        showMessage(payload);
    else if (command == "fbappLogin")
        ZRUtils::logError("Error: morvik sdk don't support facebook login.");
    else if (command == "fbappLogout")
        ZRUtils::logError("Error:morvik sdk don't support facebook.");
    else
        showMessage(kEncodeFailed);
}

void ZRLoginWebView::webLogin(const std::string& payload)
{
    const ZRReply reply = ZRUtils::parseJSONObject(payload, "login page's zrWebLogin payload");
    // A missing retcode counts as 0, which is success. Any other code shows the reply's retmsg and
    // keeps the page.
    if (JQReplyReader::integer(reply.get(), "retcode").value_or(0) != 0) {
        showMessage(JQReplyReader::textOr(reply.get(), "retmsg"));
        return;
    }
    // Only a reply that names a whole user logs in; anything else changes nothing.
    const ZREntity::Ref user = ZREntity::entityWithDictionary(reply.get());
    if (!user->isValid()) {
        showMessage(kEncodeFailed);
        return;
    }
    DUVedoroza& kit = DUVedoroza::sharedInstance();
    // The user is cached and the page dismissed before the receiver is checked, so a login goes
    // through even with no receiver.
    kit.cacheUserInfo(reply);
    dismiss();
    const ZRDelegate::Ref delegate = zrdelegate();
    if (!delegate || !delegate->loginCallBack)
        return;
    kit.loginViewCallBack();
    // The user's name becomes the shared name only when none was set.
    if (kit.getSharedName().empty())
        ZRUtils::setSharedName(*user->uName);
    delegate->loginCallBack(0, JQReplyReader::textOr(reply.get(), "retmsg"), kit.getZREntity());
}

void ZRLoginWebView::autoRegist()
{
    DUVedoroza& kit = DUVedoroza::sharedInstance();
    // Blocks until the account request ends. The kit's last error code, not the returned user,
    // decides failure.
    const ZREntity::Ref user = kit.autoRegistSync();
    if (kit.getLastErrorCode() != 0) {
        showMessage(kit.getLastErrorMsg());
        return;
    }
    // On success the page reloads with "&sso=" and the user's token, which is empty when there is
    // none.
    requestWithUrl(curUrl_ + "&sso=" + (user && user->zrsso ? *user->zrsso : std::string()));
}
