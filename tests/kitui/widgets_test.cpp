// The toolkit's larger widgets: the paging scroll view and page control, the table view with
// row selection and accessories, the web view stand-in with its history and delegate, the
// open-URL service, the system alert and the window overlay view.
#include <gtest/gtest.h>

#include "host/Device.h"
#include "host/ui/AlertView.h"
#include "host/ui/Canvas.h"
#include "host/ui/OpenURL.h"
#include "host/ui/PageControl.h"
#include "host/ui/TableView.h"
#include "host/ui/TextMeasurer.h"
#include "host/ui/WebView.h"
#include "host/ui/WindowOverlayView.h"
#include "tests/support/KitDriver.h"

using namespace host::ui;
using testsupport::KitDriver;

namespace {

using Widgets = testsupport::KitScreenTest;

TEST_F(Widgets, PagingScrollViewSettlesOnPagesAndPageControlSteps)
{
    // Three pages of 300 points across 900 points of content, and each drag settles on a page
    // boundary.
    auto pager = make<ScrollView>(Rect(0, 0, 300, 100));
    pager->setPagingEnabled(true);
    pager->setContentSize({900, 100});
    window->addSubview(pager);
    int ends = 0;
    pager->onEndScrolling = [&](ScrollView&) { ++ends; };
    // With pages 300 wide a quarter page is 75 points, so an 80-point drag moves one page on, to
    // offset 300.
    driver.drag(*window, Point{200, 50}, Point{120, 50}); // 80 points: past a quarter page
    EXPECT_EQ(pager->contentOffset(), (Point{300, 0}));
    driver.drag(*window, Point{200, 50}, Point{150, 50}); // 50: back to the page it started on
    EXPECT_EQ(pager->currentPage(), 1);
    // From page 1 this long drag reaches page 2, the last page.
    driver.drag(*window, Point{290, 50}, Point{0, 50});
    EXPECT_EQ(pager->currentPage(), 2);
    // Two drags the other way step back to page 1 and then to page 0.
    driver.drag(*window, Point{0, 50}, Point{290, 50});
    driver.drag(*window, Point{0, 50}, Point{290, 50});
    EXPECT_EQ(pager->contentOffset(), (Point{0, 0})) << "kept within the content";
    // Each drag ends scrolling once, including the drag that settled back where it began: five
    // drags give five calls.
    EXPECT_EQ(ends, 5);

    // The page control sits under the pager, at y 100 to 120, and starts on page 0.
    auto dots = make<PageControl>(Rect(0, 100, 300, 20));
    dots->setNumberOfPages(3);
    window->addSubview(dots);
    int changes = 0;
    dots->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    // A drag that starts and ends on one point is a tap. Each tap at x 250, right of the middle,
    // steps forward: 0 to 1, 1 to 2, then it stays on 2.
    driver.drag(*window, Point{250, 110}, Point{250, 110});
    driver.drag(*window, Point{250, 110}, Point{250, 110});
    driver.drag(*window, Point{250, 110}, Point{250, 110});
    EXPECT_EQ(dots->currentPage(), 2);
    EXPECT_EQ(changes, 2) << "no change past the last page";
    // A tap at x 10, left of the middle, steps back to page 1.
    driver.drag(*window, Point{10, 110}, Point{10, 110});
    EXPECT_EQ(dots->currentPage(), 1);
    // The dump counts pages from one, so page 1 of 3 reads "2/3".
    EXPECT_EQ(KitDriver::dump(*dots), "UIPageControl (0,100,300,20) \"2/3\"\n");
}

// Serves as both data source and delegate, building cells on demand and logging each delegate call
// in calls.
struct Rows : TableViewDataSource, TableViewDelegate
{
    // Returned for every section. The test lowers it to 1 before reloading.
    int rows = 10;
    std::vector<std::string> calls;
    // Made once, so every cell built for row 3 gets this same button, and the test can attach its
    // action before any cell exists.
    std::shared_ptr<Button> deleteButton = make<Button>(Rect(0, 0, 20, 20));
    int numberOfRows(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& path) override
    {
        auto cell = make<TableViewCell>();
        cell->textLabel().setText("row " + std::to_string(path.row));
        // Row 2 gets the built-in detail button, whose tap reaches accessoryButtonTapped. Row 3
        // gets a control of its own instead.
        if (path.row == 2)
            cell->setAccessoryType(TableViewCell::Accessory::DetailDisclosureButton);
        if (path.row == 3)
            cell->setAccessoryView(deleteButton);
        return cell;
    }
    void didSelectRow(TableView&, const IndexPath& path) override
    {
        calls.push_back("select " + std::to_string(path.row));
    }
    void accessoryButtonTapped(TableView&, const IndexPath& path) override
    {
        calls.push_back("accessory " + std::to_string(path.row));
    }
};

TEST_F(Widgets, TableSelectsRowsScrolledIntoSightAndTellsAccessoryTaps)
{
    auto table = make<TableView>(Rect(0, 50, 320, 200));
    window->addSubview(table);
    Rows rows;
    int deletes = 0;
    rows.deleteButton->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++deletes; });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->reloadData();
    // Ten rows of 44 points give 440 points of content, more than the 200-point view shows.
    EXPECT_EQ(table->contentSize().height, 440);
    EXPECT_TRUE(driver.selectRow(*table, 8));
    // Row 8 spans 352 to 396. For its bottom to meet the bottom of the 200-point view, the offset
    // is 396 - 200 = 196.
    EXPECT_EQ(table->contentOffset().y, 196) << "scrolled just far enough";
    EXPECT_TRUE(table->cellForRow({0, 8})->isSelected());
    // Row 0 is above the visible part, so selecting it scrolls back to the top.
    EXPECT_TRUE(driver.selectRow(*table, 0));
    EXPECT_EQ(table->contentOffset().y, 0);
    // Both taps succeed: row 2 reaches the delegate, and row 3 reaches the button's own action.
    EXPECT_TRUE(driver.tapAccessory(*table, 2));
    EXPECT_TRUE(driver.tapAccessory(*table, 3));
    EXPECT_EQ(deletes, 1) << "a control as the accessory takes its own tap";
    // Row 12 is past the ten rows, so nothing is selected and the delegate hears nothing.
    EXPECT_FALSE(driver.selectRow(*table, 12));
    // Row 3 is absent from the log because its button took the tap.
    EXPECT_EQ(rows.calls, (std::vector<std::string>{"select 8", "select 0", "accessory 2"}));
    rows.rows = 1;
    table->reloadData();
    // After reloading with one row, index 1 has no cell.
    EXPECT_EQ(table->cellForRow({0, 1}), nullptr);
    EXPECT_EQ(table->numberOfRows(0), 1);
}

// Logs every delegate call in order and refuses only the URL held in refuse.
struct Pages : WebViewDelegate
{
    std::vector<std::string> calls;
    std::string refuse;
    bool shouldStartLoad(WebView&, const std::string& url, NavigationType type) override
    {
        // The navigation type is logged as its integer value.
        calls.push_back("should " + url + " " + std::to_string(static_cast<int>(type)));
        return url != refuse;
    }
    void didStartLoad(WebView&) override { calls.push_back("start"); }
    void didFinishLoad(WebView&) override { calls.push_back("finish"); }
    void didFailLoad(WebView&, int code) override { calls.push_back("fail " + std::to_string(code)); }
};

TEST_F(Widgets, WebViewKeepsHistoryAndAsksItsDelegateWithoutFetching)
{
    auto web = make<WebView>(Rect(0, 0, 320, 400));
    window->addSubview(web);
    Pages pages;
    pages.refuse = "js-oc://close";
    web->setDelegate(&pages);
    // Loading stays pending until the main queue is drained, and no network fetch is made.
    web->loadRequest("https://example.test/login");
    EXPECT_TRUE(web->isLoading());
    driver.drainMain();
    EXPECT_FALSE(web->isLoading());
    // The delegate is asked and refuses, so no load starts.
    driver.navigate(*web, "js-oc://close");
    EXPECT_EQ(web->currentURL(), "https://example.test/login") << "a refused navigation leaves the page";
    driver.navigate(*web, "https://example.test/next");
    // Going back sets the URL at once and starts a load that has not finished yet.
    web->goBack();
    EXPECT_EQ(web->currentURL(), "https://example.test/login");
    EXPECT_TRUE(web->canGoForward());
    // Stopping the unfinished back load reports a failure to the delegate.
    web->stopLoading();
    web->goForward();
    driver.drainMain();
    EXPECT_EQ(web->currentURL(), "https://example.test/next");
    // Each load asks shouldStartLoad, starts, and then finishes on a drain or fails when stopped.
    // The refused address gets only the question.
    EXPECT_EQ(pages.calls,
              (std::vector<std::string>{"should https://example.test/login 5", "start", "finish",
                                        "should js-oc://close 0", "should https://example.test/next 0", "start",
                                        "finish", "should https://example.test/login 2", "start", "fail -999",
                                        "should https://example.test/next 2", "start", "finish"}));
    EXPECT_EQ(web->evaluateJavaScript("document.title"), "");

    // A page given as HTML shows its links as buttons that navigate; the address opens outside.
    clearOpenedURLs();
    // With an empty base URL the page reads about:blank. The two anchors differ in case and
    // quoting, yet both are found.
    web->loadHTMLString("<a href=\"https://example.test/a\">A</a> <A HREF='js-oc://close'>x</A>", "");
    driver.drainMain();
    EXPECT_EQ(web->currentURL(), "about:blank");
    EXPECT_EQ(web->links(), (std::vector<std::string>{"https://example.test/a", "js-oc://close"}));
    // The driver finds the link's button by its title, and tapping it navigates the view.
    EXPECT_TRUE(driver.tapAlertButton("https://example.test/a"));
    EXPECT_EQ(web->currentURL(), "https://example.test/a");
    // Open in browser hands the current URL to the open-URL service, which records it.
    EXPECT_TRUE(driver.tapAlertButton(WebView::kOpenInBrowser));
    EXPECT_EQ(openedURLs(), std::vector<std::string>{"https://example.test/a"});
}

// A page's links: "href", any case, blanks, "=", blanks and a value between quotes of either
// kind, the first 50 of the page's first 64 KiB.
TEST_F(Widgets, WebViewFindsAPagesLinksInOnePass)
{
    using Links = std::vector<std::string>;
    // The opening quote is never closed within the scan, so this gives no link.
    const std::string unclosed = "<a href=\"" + std::string(64 * 1024, 'x');
    std::string sixty;
    Links firstFifty;
    for (int i = 0; i < 60; ++i) {
        sixty += "<a href='" + std::to_string(i) + "'>";
        if (i < 50)
            firstFifty.push_back(std::to_string(i));
    }
    // The first "href='cut'" starts at byte 65526, and its ten bytes end exactly at 65536, the end
    // of the scan. The second href lies past it.
    const std::string pastTheScan = std::string(64 * 1024 - 10, ' ') + "href='cut' href='gone'";
    // A value ends at the first quote of either kind ("c'd" gives "c"). Unquoted values are
    // skipped. A leading letter does not stop a match ("xhref"), but a trailing one does
    // ("hrefs").
    const struct
    {
        const char* name;
        std::string page;
        Links links;
    } cases[] = {
        {"quotes of either kind", "<a href=\"a\">A</a><a HREF='b'>", {"a", "b"}},
        {"mixed quotes", "<a href=\"c'd\">", {"c"}},
        {"blanks around =", "<link hReF \t\n= \r\f\v'e'>", {"e"}},
        {"empty value", "href=\"\" href='f'", {"", "f"}},
        {"unquoted values", "href=g href = h href=\"i\"", {"i"}},
        {"inside other words", "xhref='j' hrefs='k'", {"j"}},
        {"unclosed after a link", "href='l' " + unclosed, {"l"}},
        {"unclosed", unclosed, {}},
        {"first fifty", sixty, firstFifty},
        {"first 64 KiB", pastTheScan, {"cut"}},
    };
    auto web = make<WebView>(Rect(0, 0, 320, 400));
    // One view serves every case, so each showPageHTML must replace the previous page's links.
    for (const auto& c : cases) {
        web->showPageHTML(c.page);
        EXPECT_EQ(web->links(), c.links) << c.name;
    }
}

// Long addresses and links wrap onto as many lines as they need inside the page's width; one
// longer than a few lines shows its start and an ellipsis, and a tap follows all of it.
TEST_F(Widgets, WebViewWrapsLongAddressesAndLinksInsideItsWidth)
{
    auto web = make<WebView>(Rect(0, 0, 320, 600));
    window->addSubview(web);
    const std::string address = "http://127.0.0.1:47080/?act=webpassport.main&deviceType=ios&lang=cn&u=1000001";
    const std::string longLink = "js-oc:zrWebLogin:%7B%22retcode%22%3A0%2C%22retmsg%22%3A%22ok%22%7D";
    std::string hugeLink = "js-oc:huge:";
    for (int i = 0; i < 3000; ++i)
        hugeLink += "\xE5\xAD\x97"; // three bytes a character, so a cut can fall inside one
    web->loadHTMLString("<a href='" + longLink + "'><a href='" + hugeLink + "'>", address);
    // Layout runs before drawing so the address and link buttons have their wrapped frames.
    window->layoutIfNeeded();
    Canvas canvas(320, 600);
    std::vector<TextRun> runs;
    canvas.setTextObserver([&](const TextRun& run) { runs.push_back(run); });
    window->drawTree(canvas);
    ASSERT_EQ(runs.size(), 4u) << "the address, open in browser and two links";
    // For each run: no lines dropped, no ink past the 320-point width, and no ink below its box.
    for (const TextRun& run : runs) {
        EXPECT_FALSE(run.linesDropped) << run.text;
        EXPECT_LE(run.ink.maxX(), 320.0f) << run.text;
        EXPECT_LE(run.ink.maxY(), run.box.maxY()) << run.text;
    }
    // At least two lines of 13-point system text, so the address wrapped instead of running on.
    EXPECT_GE(runs[0].ink.height(), 2 * TextMeasurer::current().lineHeight(Font::system(13)))
        << "the address on more than one line";
    auto& huge = static_cast<Button&>(*web->subviews().back());
    ASSERT_EQ(huge.accessId(), "UIWebView.link");
    const std::string shown = huge.currentTitle();
    // The link is 11 bytes plus 9000, so a title under 300 bytes shows it was shortened.
    EXPECT_LT(shown.size(), 300u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "\xE2\x80\xA6");
    // validUtf8 leaves the title as it is, so the cut did not split a three-byte character.
    EXPECT_EQ(validUtf8(shown), shown);
    driver.tap(huge);
    // The tap follows the whole link, not the shortened title.
    EXPECT_EQ(web->currentURL(), hugeLink);
}

TEST_F(Widgets, OpenUrlServiceTakesWebAddressesOnly)
{
    clearOpenedURLs();
    // Each of these is refused: a file, script or ftp scheme, a bare scheme, an empty string, a
    // missing colon, and shell text.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.test/x", "http:", "",
                            "https//example.test", "; rm -rf /"})
        EXPECT_FALSE(openURL(url)) << url;
    // An upper-case scheme with a space in the path is accepted, and so is shell-like text in the
    // query.
    EXPECT_TRUE(openURL("HTTP://example.test/a b"));
    EXPECT_TRUE(openURL("https://example.test/?q=$(id)"));
    // Only accepted URLs are recorded, so the list holds exactly these two.
    EXPECT_EQ(openedURLs().size(), 2u);
}

TEST_F(Widgets, AlertButtonsTellTheirIndexAndGiveTheKeyStateBack)
{
    // Tapping "Update" gives index 1, which shows that the cancel title "Later" comes first.
    auto alert = make<AlertView>("Update", "A new version is out", "Later", std::vector<std::string>{"Update"});
    int tapped = -1;
    alert->onButton = [&](AlertView&, int index) { tapped = index; };
    // Showing puts the alert in the top visible window, at the alert level, and takes key status
    // from the test window.
    alert->show();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_FALSE(window->isKeyWindow());
    EXPECT_EQ(Window::visibleWindowsByLevel().back()->windowLevel(), AlertView::kAlertLevel);
    EXPECT_TRUE(driver.tapAlertButton("Update"));
    EXPECT_EQ(tapped, 1);
    // A button tap dismisses the alert and hands key status back to the window.
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(driver.tapAlertButton("Later")) << "a dismissed alert has no buttons on screen";
}

TEST_F(Widgets, WindowOverlayViewCoversItsWindowAndRecordsItsTransitions)
{
    auto overlay = make<WindowOverlayView>(WindowOverlayView::Kind::SlideFromBottom);
    // With no view given, the overlay goes onto the fixture's window and takes the window's
    // bounds.
    overlay->showOn(nullptr);
    EXPECT_EQ(overlay->superview(), window.get());
    EXPECT_EQ(overlay->frame(), window->bounds());
    // The overlay follows the window's new bounds of 568 by 320.
    window->setFrame(Rect(0, 0, 568, 320)); // turned
    EXPECT_EQ(overlay->frame(), Rect(0, 0, 568, 320));
    overlay->dismiss();
    EXPECT_FALSE(overlay->isShown());
    // Two transitions are recorded: moveIn from the bottom when shown, as the kind asks, and
    // reveal when dismissed.
    ASSERT_EQ(overlay->transitions().size(), 2u);
    EXPECT_EQ(overlay->transitions()[0].type, "moveIn");
    EXPECT_EQ(overlay->transitions()[0].subtype, "fromBottom");
    EXPECT_EQ(overlay->transitions()[1].type, "reveal");
}

} // namespace
