// Layout files: (1) the first read of a generated 500-widget layout file through the reader
// (file read, parse, properties) against the same parse plus the same widgets built by code;
// (2) one frame of a recycling item list being dragged over 10,000 rows against one over 20.
//
// Prints: "layout_load read_ms=R code_ms=C ratio=X list_us_10000=A list_us_20=B ratio=Y" (one run).
// Environment: LAYOUT_ROUNDS (reads timed per side, default 20), LIST_FRAMES (default 200000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "bench/client_heap.h"
#include "bench/headless_director.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCApplication.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "extensions/gui/GUIReader.h"
#include "extensions/gui/UIButton.h"
#include "extensions/gui/UIImageView.h"
#include "extensions/gui/UILabel.h"
#include "extensions/gui/UILayer.h"
#include "extensions/gui/UIListViewExTwo.h"
#include "host/GLSurface.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;
using namespace engine::extension;

namespace {

using Clock = std::chrono::steady_clock;

// Writes a 32 x 32 image with every RGBA byte at 200 into the scratch folder as image.png, the
// file that both the layout file's image views and buttons and buildByCode's widgets load.
void writeImage()
{
    std::vector<unsigned char> rgba(32 * 32 * 4, 200);
    auto* image = new CCImage();
    image->initWithImageData(rgba.data(), static_cast<int>(rgba.size()), CCImage::kFmtRawData, 32, 32, 8);
    image->saveToFile((testsupport::scratchFolder() + "/image.png").c_str(), false);
    image->release();
}

// Widget i of the generated file: a panel, an image view, a label or a button, in turn.
float x(int i)
{
    // Example: widget 1 sits at x = 20 + 37 = 57; x stays within 20 to 619, and y below within 20
    // to 939, so every widget starts inside the 640 x 960 design.
    return float(20 + (i * 37) % 600);
}
float y(int i)
{
    return float(20 + (i * 53) % 920);
}

// Builds the layout text: a root panel of 640 x 960 holding `widgets` children, whose kind is
// chosen by i % 4 exactly as in buildByCode's switch, so both sides make the same tree.
std::string layoutJson(int widgets)
{
    std::ostringstream out;
    out << R"({"designWidth":640,"designHeight":960,"widgetTree":{"classname":"Panel","options":{"width":640,"height":960},"children":[)";
    for (int i = 0; i < widgets; ++i) {
        // A comma only before the second and later children keeps the array valid JSON.
        if (i)
            out << ',';
        // Each child's name "w<i>", position and tag i. std::to_string of a float writes six
        // decimals, e.g. "57.000000".
        const std::string place = R"("name":"w)" + std::to_string(i) + R"(","x":)" + std::to_string(x(i)) + R"(,"y":)" +
                                  std::to_string(y(i)) + R"(,"tag":)" + std::to_string(i);
        switch (i % 4) {
        case 0:
            out << R"({"classname":"Panel","options":{)" << place
                << R"(,"width":60,"height":40,"colorType":1,"bgColorR":200,"bgColorOpacity":255}})";
            break;
        case 1:
            out << R"({"classname":"ImageView","options":{)" << place
                << R"(,"fileNameData":{"resourceType":0,"path":"image.png"}}})";
            break;
        case 2:
            out << R"({"classname":"Label","options":{)" << place << R"(,"text":"Label","fontSize":20}})";
            break;
        default:
            out << R"({"classname":"Button","options":{)" << place
                << R"(,"text":"Button","normalData":{"resourceType":0,"path":"image.png"}}})";
            break;
        }
    }
    // Closes the children array, the widget tree and the document.
    out << "]}}";
    return out.str();
}

// The same tree as the file, built by code after the same parse.
UIWidget* buildByCode(const std::string& json, int widgets)
{
    rapidjson::Document document;
    // The same parse the reader does, so the code side pays for it too; the widgets below come
    // from constants, not from this document.
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str());
    const std::string image = testsupport::scratchFolder() + "/image.png";
    UILayout* root = UILayout::create();
    root->setSize(CCSize(640, 960));
    for (int i = 0; i < widgets; ++i) {
        UIWidget* widget = nullptr;
        switch (i % 4) {
        case 0: {
            UILayout* panel = UILayout::create();
            panel->setSize(CCSize(60, 40));
            // Mirrors the file's colorType 1 and its red of 200, with full opacity.
            panel->setBackGroundColorType(LAYOUT_COLOR_SOLID);
            panel->setBackGroundColor(ccc3(200, 0, 0));
            panel->setBackGroundColorOpacity(255);
            widget = panel;
            break;
        }
        case 1: {
            UIImageView* view = UIImageView::create();
            view->loadTexture(image.c_str());
            widget = view;
            break;
        }
        case 2: {
            UILabel* label = UILabel::create();
            label->setFontSize(20);
            label->setText("Label");
            widget = label;
            break;
        }
        default: {
            UIButton* button = UIButton::create();
            button->loadTextureNormal(image.c_str());
            button->setTitleText("Button");
            widget = button;
            break;
        }
        }
        // The same name, tag and position as the file's `place` fields for this widget.
        widget->setName(("w" + std::to_string(i)).c_str());
        widget->setTag(i);
        widget->setPosition(CCPoint(x(i), y(i)));
        root->addChild(widget);
    }
    root->doLayout();
    return root;
}

// Times each round on its own and adds them up. A rounds value of zero gives 0 / 0, a NaN.
double meanMs(int rounds, const std::function<void()>& work)
{
    double total = 0;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        total += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // Draining the pool after the clock stops lets go of the widgets the round built, so their
        // release is never timed and rounds do not pile objects up.
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
    }
    return total / rounds;
}

// Mean microseconds of one frame (a drag step and the list's update) over `rows` rows, and the
// minor page faults per frame.
double listFrameUs(const std::string& rowFile, int rows, int frames, double* faultsPerFrame)
{
    CCScene* scene = CCScene::create();
    UILayer* layer = UILayer::create();
    scene->addChild(layer);
    CCDirector* director = CCDirector::sharedDirector();
    // The first list finds no running scene; the second call replaces the first list's scene with
    // its own.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    // One director frame with the new scene before the list is made.
    director->mainLoop();
    UIListViewExTwo* list = UIListViewExTwo::create();
    list->setSize(CCSize(300, 600));
    // Rows are built from the row file written in main; setCount sets how many rows the list
    // scrolls over.
    list->setItemModel(rowFile.c_str());
    list->setCount(rows);
    layer->addWidget(list);
    // Thirty untimed updates before the drag begins.
    for (int i = 0; i < 30; ++i)
        list->update(1.0f / 60);
    // The press at y = 100 starts the drag that every timed frame's move continues.
    list->handlePress(CCPoint(100, 100));
    float finger = 100;
    float step = 7;
    // Made after the setup, so the faults are counted over the timed frames only.
    const bench::FrameCounters counters;
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        // Back and forth over the 200 points both lists can scroll, recycling items both ways.
        if (finger > 290 || finger < 100)
            step = -step;
        finger += step;
        list->handleMove(CCPoint(100, finger));
        list->update(1.0f / 60);
    }
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
    *faultsPerFrame = counters.faultsPerFrame(frames);
    // Ends the drag after the clock has stopped.
    list->handleRelease(CCPoint(100, finger));
    return us;
}

} // namespace

int main()
{
    // Called first, before the director, the surface or any widget exists.
    bench::clientHeap();
    // The default 640 x 960 surface matches the layout file's design size.
    const std::unique_ptr<host::GLSurface> surface = bench::attachHeadlessDirector();
    if (!surface)
        return 1;
    const char* roundsText = std::getenv("LAYOUT_ROUNDS");
    // A value that is not a number reads as 0 through atoi.
    const int rounds = roundsText ? std::atoi(roundsText) : 20;
    const char* framesText = std::getenv("LIST_FRAMES");
    const int frames = framesText ? std::atoi(framesText) : 200000;

    const std::string& folder = testsupport::scratchFolder();
    writeImage();
    const int widgets = 500;
    const std::string json = layoutJson(widgets);
    const std::string file = folder + "/screen.json";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before any read.
    std::ofstream(file) << json;
    // The list's item model: a 300 x 40 panel holding one label.
    std::ofstream(folder + "/row.json")
        << R"({"designWidth":300,"designHeight":40,"widgetTree":{"classname":"Panel","options":{"width":300,"height":40},)"
           R"("children":[{"classname":"Label","options":{"text":"Row","fontSize":20,"x":10,"y":20}}]}})";

    // Warm the texture and glyph caches for both sides alike.
    GUIReader::shareReader()->widgetFromJsonFile(file.c_str());
    // The warm-up's tree stays in the autorelease pool until the first timed round's drain.
    buildByCode(json, widgets);
    const double readMs = meanMs(rounds, [&] {
        GUIReader::purgeGUIReader(); // a first read every time
        GUIReader::shareReader()->widgetFromJsonFile(file.c_str());
    });
    const double codeMs = meanMs(rounds, [&] { buildByCode(json, widgets); });
    double manyFaults = 0;
    double fewFaults = 0;
    // The 10,000-row list runs first; the 20-row one then replaces its scene, and each run keeps
    // its own fault count.
    const double many = listFrameUs(folder + "/row.json", 10000, frames, &manyFaults);
    const double few = listFrameUs(folder + "/row.json", 20, frames, &fewFaults);
    // Both ratios divide the first case by the second: reader over code, and 10,000 rows over 20.
    std::printf("layout_load read_ms=%.3f code_ms=%.3f ratio=%.3f list_us_10000=%.2f list_us_20=%.2f ratio=%.3f "
                "list_faults_per_frame_10000=%.3f list_faults_per_frame_20=%.3f\n",
                readMs, codeMs, readMs / codeMs, many, few, many / few, manyFaults, fewFaults);
    return 0;
}
