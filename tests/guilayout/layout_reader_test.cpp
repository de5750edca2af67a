// The layout reader: the file's frame (design size, widget tree, sprite sheets), the one parse
// per file, the class-name lookup, the properties of each widget kind with their defaults, and
// hostile files.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/CCArray.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/gui/GUIReader.h"
#include "extensions/gui/UIButton.h"
#include "extensions/gui/UIImageView.h"
#include "extensions/gui/UILabel.h"
#include "extensions/gui/UIListViewEx.h"
#include "extensions/gui/UILoadingBar.h"
#include "extensions/gui/UIScrollView.h"
#include "tests/guilayout/layout_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Adds a helper that wraps one widget node in a 480 x 320 design frame, so each property case
// stays one line of JSON.
class LayoutReader : public guilayout::LayoutTest
{
  protected:
    // The root of a one-widget file whose node is `node`.
    UIWidget* single(const std::string& name, const std::string& node)
    {
        // The node is spliced into the text as given, so a malformed node makes the whole file
        // malformed.
        return read(layoutFile(name, R"({"designWidth":480,"designHeight":320,"widgetTree":)" + node + "}"));
    }
};

// The cast and index are unchecked, so callers assert the child count before calling.
UIWidget* childAt(UIWidget* parent, unsigned index)
{
    return static_cast<UIWidget*>(parent->getChildren()->objectAtIndex(index));
}

TEST_F(LayoutReader, BuildsTheTreeWithFileDefaultsAndSkipsUnknownKinds)
{
    // The null colorR reads as 0 while the absent green and blue stay 255, and the null visible
    // hides the image. The Bogus node drops its Panel child with it, which leaves the root one
    // child.
    UIWidget* root = read(layoutFile("tree.json", R"({"designWidth":480,"designHeight":320,"widgetTree":{
        "classname":"Panel","options":{"name":"root","colorR":null},"children":[
        {"classname":"ImageView","options":{"name":"img","tag":7,"visible":null}},
        {"classname":"Bogus","children":[{"classname":"Panel","options":{"name":"lost"}}]}]}})"));
    ASSERT_NE(root, nullptr);
    // The message holds the full path built from dir, so it only matches the folder that
    // layoutFile wrote to.
    EXPECT_EQ(printed, "Engine: layout file " + dir +
                           "/tree.json: widget kind 'Bogus' is unknown; it is left out with its children\n");
    EXPECT_STREQ(root->getName(), "root");
    // The root panel has no width of its own here, so it takes the file's 480 x 320 design size.
    EXPECT_EQ(root->getSize().width, 480);
    EXPECT_EQ(root->getSize().height, 320);
    EXPECT_EQ(root->getAnchorPoint().x, 0);
    EXPECT_EQ(root->getAnchorPoint().y, 0);
    const ccColor3B colour = root->getColor();
    EXPECT_EQ(colour.r, 0);
    EXPECT_EQ(colour.g, 255);
    EXPECT_EQ(colour.b, 255);
    EXPECT_EQ(root->getTag(), 0);
    ASSERT_EQ(root->getChildren()->count(), 1u);
    UIWidget* image = childAt(root, 0);
    EXPECT_STREQ(image->getName(), "img");
    EXPECT_STREQ(image->getDescription(), "ImageView");
    EXPECT_EQ(image->getTag(), 7);
    // Image views default to a centred anchor, while the panel root above defaults to 0, 0.
    EXPECT_EQ(image->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(image->getAnchorPoint().y, 0.5f);
    EXPECT_FALSE(image->isVisible());
    EXPECT_EQ(UIWidgetSearch::findWidgetByName(root, "lost"), nullptr);
}

TEST_F(LayoutReader, AMissingFileIsReportedAndReadAgainOnceItExists)
{
    const std::string path = dir + "/later.json";
    // A missing file is not cached as a failure: once the file is written, the same path builds
    // and nothing is printed. Compare the unparsable file further down, which stays cached.
    EXPECT_EQ(read(path), nullptr);
    EXPECT_EQ(printed, "read json file[" + path + "] error!\n");
    layoutFile("later.json", R"({"designWidth":10,"designHeight":10,"widgetTree":{"classname":"Panel"}})");
    UIWidget* root = read(path);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(printed, "");
}

TEST_F(LayoutReader, AFileWithoutDesignSizeSaysSoAndStillBuilds)
{
    // With no designWidth or designHeight, the reader logs the error and the panel keeps its own
    // width and height, 5 by 6.
    UIWidget* root =
        read(layoutFile("nodesign.json", R"({"widgetTree":{"classname":"Panel","options":{"width":5,"height":6}}})"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(printed, "Read design size error!\n");
    EXPECT_EQ(root->getSize().width, 5);
}

TEST_F(LayoutReader, ASecondReadBuildsANewTreeFromTheFirstParse)
{
    // The sheet and its image are copied next to the layout file so that its relative textures
    // entry and the panel.png frame can be found.
    const std::string sheet = std::string(UI_RESOURCES) + "/widgets.plist";
    const std::string path = layoutFile("twice.json", R"({"designWidth":100,"designHeight":100,
        "textures":["widgets.plist"],"widgetTree":{"classname":"Panel","children":[
        {"classname":"ImageView","options":{"name":"pic","fileNameData":{"resourceType":1,"path":"panel.png"}}}]}})");
    std::ifstream source(sheet, std::ios::binary);
    std::ofstream(dir + "/widgets.plist", std::ios::binary) << source.rdbuf();
    std::ifstream image(std::string(UI_RESOURCES) + "/widgets.png", std::ios::binary);
    std::ofstream(dir + "/widgets.png", std::ios::binary) << image.rdbuf();

    // Dropping the frame first means that any frame the first read finds comes from the sheet the
    // read itself loads, which gives the 48-wide image.
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("panel.png");
    UIWidget* first = read(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<UIImageView*>(UIWidgetSearch::findWidgetByName(first, "pic"))->getContentSize().width, 48);

    // Neither the file nor the sheet is read again: a changed file and dropped frames show.
    layoutFile("twice.json", R"({"widgetTree":{"classname":"Button"}})");
    // The file is rewritten as a bare Button and the frame is dropped again. The second read still
    // builds the old Panel tree with pic, which shows the first parse is reused. The sheet is not
    // loaded again, so the image finds no frame, logs it, and has zero width.
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName("panel.png");
    UIWidget* second = read(path);
    ASSERT_NE(second, nullptr);
    // The parse is shared but each read builds a fresh widget tree.
    EXPECT_NE(second, first);
    EXPECT_EQ(printed, "Engine: SpriteFrameCache: no sprite frame named 'panel.png'\n");
    EXPECT_STREQ(second->getDescription(), "Layout");
    auto* pic = static_cast<UIImageView*>(UIWidgetSearch::findWidgetByName(second, "pic"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getContentSize().width, 0);
}

TEST_F(LayoutReader, VersionIntegers)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    for (const Case& c :
         {Case{"1.2.0.3", 1203}, Case{"0.3.0.0", 300}, Case{"1.10.2.3", 2023}, Case{"1.0.0", 0}, Case{"123456", 0},
          Case{"1234567", 1247037284}, Case{"a.b.c.d", 0}, Case{"99999999999.9.9.9", 2147483647}}) {
        EXPECT_EQ(GUIReader::shareReader()->getVersionInteger(c.text), c.expected) << c.text;
    }
    // A null string is accepted and gives 0.
    EXPECT_EQ(GUIReader::shareReader()->getVersionInteger(nullptr), 0);
}

TEST_F(LayoutReader, PropertiesOfEachKindWithTheirDefaults)
{
    // Button title colour: null reads 0, absent 255; a null text keeps the title.
    auto* button =
        static_cast<UIButton*>(single("button.json", R"({"classname":"Button","options":{"textColorR":null,"text":null,
            "scale9Enable":false,"scale9Width":300,"scale9Height":300}})"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleColor().r, 0);
    EXPECT_EQ(button->getTitleColor().g, 255);
    EXPECT_STREQ(button->getTitleText(), "");
    // scale9Enable is false, so the scale9 width and height do not become the button's size.
    EXPECT_NE(button->getSize().width, 300);

    // Scroll view: the direction is truncated; "clipAble" is not read, clipping stays on.
    auto* scroll = static_cast<UIScrollView*>(single("scroll.json", R"({"classname":"ScrollView","options":{
        "direction":1.9,"clipAble":false,"width":100,"height":100,"innerWidth":100,"innerHeight":300,
        "bgColorR":255,"bgColorOpacity":255,"colorType":1}})"));
    ASSERT_NE(scroll, nullptr);
    // 1.9 is truncated to 1, and the test equates that with the vertical direction.
    EXPECT_EQ(scroll->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    EXPECT_TRUE(scroll->isClippingEnabled());
    EXPECT_EQ(scroll->getInnerContainerSize().height, 300);
    // colorType 1 gives a solid background.
    EXPECT_EQ(scroll->getBackGroundColorType(), LAYOUT_COLOR_SOLID);

    // A panel clips when told to; cap insets only in nine-slice mode.
    auto* panel = static_cast<UILayout*>(single("panel.json", R"({"classname":"Panel","options":{
        "clipAble":true,"capInsetsX":3,"layoutParameter":{"type":3,"marginLeft":9}}})"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isClippingEnabled());
    // A layoutParameter of type 3 gives neither a linear nor a relative parameter.
    EXPECT_EQ(panel->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), nullptr);
    EXPECT_EQ(panel->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE), nullptr);

    // Label atlas: a sprite-frame reference gives no property.
    auto* atlas = static_cast<UILabelAtlas*>(single("atlas.json", R"({"classname":"LabelAtlas","options":{
        "stringValue":"12","charMapFile":"x","itemWidth":8,"itemHeight":8,"startCharMap":"0",
        "charMapFileData":{"resourceType":1,"path":"digits.png"}}})"));
    ASSERT_NE(atlas, nullptr);
    // Even the plain stringValue "12" is left empty, so the sprite-frame reference stops all the
    // atlas properties, not only the image.
    EXPECT_STREQ(atlas->getStringValue(), "");

    // Relative and linear parameters carry their margins.
    UIWidget* labelled = single("label.json", R"({"classname":"Label","options":{"text":"hi","fontSize":12,
        "layoutParameter":{"type":2,"relativeName":"a","align":5,"marginDown":4}}})");
    ASSERT_NE(labelled, nullptr);
    EXPECT_STREQ(static_cast<UILabel*>(labelled)->getStringValue(), "hi");
    auto* rel = static_cast<UIRelativeLayoutParameter*>(labelled->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
    ASSERT_NE(rel, nullptr);
    EXPECT_STREQ(rel->getRelativeName(), "a");
    // relativeName sets the parameter's own name. The target widget's name is absent, so it reads
    // empty.
    EXPECT_STREQ(rel->getRelativeToWidgetName(), "");
    EXPECT_EQ(rel->getAlign(), 5);
    // marginDown in the file becomes the margin's bottom.
    EXPECT_EQ(rel->getMargin().bottom, 4);

    // A list view reads no option but still builds its children.
    UIWidget* list = single("list.json", R"({"classname":"ListView","options":{"name":"list","x":40},
        "children":[{"classname":"Button","options":{"name":"row"}}]})");
    ASSERT_NE(list, nullptr);
    // The name stays "default" and x stays 0, which shows the options object is not read at all.
    EXPECT_STREQ(list->getName(), "default");
    EXPECT_EQ(list->getPosition().x, 0);
    EXPECT_NE(UIWidgetSearch::findWidgetByName(list, "row"), nullptr);

    // Loading bar: an integer key given a fraction reads as absent.
    auto* bar = static_cast<UILoadingBar*>(single("bar.json", R"({"classname":"LoadingBar","options":{
        "direction":1}})"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getDirection(), 1);
    bar = static_cast<UILoadingBar*>(single("bar2.json", R"({"classname":"LoadingBar","options":{
        "direction":1.5}})"));
    ASSERT_NE(bar, nullptr);
    // 1.5 is not taken as an integer, so the direction keeps its default of 0.
    EXPECT_EQ(bar->getDirection(), 0);
}

TEST_F(LayoutReader, HostileFilesGiveNullOrSkipWhatTheyCannotHold)
{
    struct Case
    {
        const char* name;
        const char* json;
        bool builds;
        const char* log;
    };
    // Each case names a file, whether a root is expected, and a piece of text the log must
    // contain. An empty log entry always matches, because find of an empty string returns 0.
    const Case cases[] = {
        {"truncated.json", R"({"widgetTree":{"classname":"Panel")", false, "at offset"},
        {"notobject.json", R"([1,2,3])", false, "Read design size error!"},
        {"rootless.json", R"({"designWidth":1,"designHeight":1,"widgetTree":{"classname":"Bogus"}})", false, ""},
        {"wrongkinds.json", R"({"designWidth":1,"designHeight":1,"widgetTree":{"classname":"Panel",
            "options":{"tag":"7","name":5,"width":"x","layoutParameter":[1]},"children":{"classname":"Panel"}}})",
         true, ""},
        {"absolute.json", R"({"designWidth":1,"designHeight":1,"textures":["/etc/passwd", 4],"widgetTree":{
            "classname":"ImageView","options":{"fileNameData":{"path":"/etc/hosts"}}}})",
         true, "absolute.json' names a file outside the game ('/etc/hosts')"},
        {"nul.json", R"({"designWidth":1,"designHeight":1,"widgetTree":{"classname":"ImageView",
            "options":{"fileNameData":{"path":"a.png\u0000/etc"}}}})",
         true, "nul.json' names a file outside the game ('a.png\\0/etc')"},
        {"climbing.json", R"({"designWidth":1,"designHeight":1,"textures":["../../outside/x.plist"],"widgetTree":{
            "classname":"ImageView","options":{"fileNameData":{"path":"ui/../../x.png"}}}})",
         true, "climbing.json' names a file outside the game ('ui/../../x.png')"},
        {"direction.json", R"({"designWidth":1,"designHeight":1,"widgetTree":{"classname":"ScrollView",
            "options":{"direction":-1e300}}})",
         true, "scroll view direction -inf refused"},
    };
    for (const Case& c : cases) {
        UIWidget* root = read(layoutFile(c.name, c.json));
        EXPECT_EQ(root != nullptr, c.builds) << c.name;
        EXPECT_NE(printed.find(c.log), std::string::npos) << c.name << ": " << printed;
        // The refused direction leaves the scroll view at its vertical default.
        if (root && std::string(c.name) == "direction.json") {
            EXPECT_EQ(static_cast<UIScrollView*>(root)->getDirection(), SCROLLVIEW_DIR_VERTICAL);
        }
        // Wrongly typed options fall back to their defaults: a string tag gives 0, a number name
        // gives "default". Children given as an object rather than an array build no child.
        if (root && std::string(c.name) == "wrongkinds.json") {
            EXPECT_EQ(root->getTag(), 0);
            EXPECT_STREQ(root->getName(), "default");
            EXPECT_EQ(root->getChildren()->count(), 0u);
        }
    }
    // A file that did not parse stays cached: it is not parsed or reported again.
    EXPECT_EQ(read(dir + "/truncated.json"), nullptr);
    // The second read neither parses nor reports again, so no "at offset" text appears.
    EXPECT_EQ(printed.find("at offset"), std::string::npos) << printed;

    // Builds 10000 nested Panels. The reader stops at 64 levels and returns no tree rather than
    // recursing through all of them.
    const std::string deep = std::string(R"({"widgetTree":)") + [] {
        std::string s;
        for (int i = 0; i < 10000; ++i)
            s += R"({"classname":"Panel","children":[)";
        for (int i = 0; i < 10000; ++i)
            s += "]}";
        return s;
    }() + "}";
    EXPECT_EQ(read(layoutFile("deep.json", deep)), nullptr);
    EXPECT_NE(printed.find("nesting deeper than 64"), std::string::npos) << printed;
}

TEST_F(LayoutReader, PurgingGivesUpTheSharedReaderWithoutFreeingAHeldOne)
{
    GUIReader* reader = GUIReader::shareReader();
    // The extra retain keeps the old reader alive through the purge. Afterwards only this hold
    // remains, which is a count of 1.
    reader->retain();
    GUIReader::purgeGUIReader();
    EXPECT_EQ(reader->retainCount(), 1u);
    // The purge made shareReader create a new instance, and the old one still works on its own.
    EXPECT_NE(GUIReader::shareReader(), reader);
    EXPECT_EQ(reader->getVersionInteger("1.2.0.3"), 1203);
    // Releasing the test's hold frees the old reader.
    reader->release();
}

} // namespace
