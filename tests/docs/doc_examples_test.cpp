// The examples of the README and of the Lua API reference, run as printed. Each example is
// the main script of a temporary game folder that the client's application object launches,
// headless, in a process of its own; the test feeds the input the text names through SDL's
// event queue, frame by frame, and compares what the example logged (its CCLuaLog lines) with
// the log printed under it. The functions the handler table names must exist in the client.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCScene.h"
#include "engine/runtime/CCDirector.h"
#include "game/AssetsManager.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// The default device's screen, which the client's design area matches point for point.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 1136;

struct Example
{
    std::string file; // README.md or doc/lua_api.md
    std::string name;
    std::string code;
    std::string log;
};

// Failures name the example, not its bytes.
void PrintTo(const Example& example, std::ostream* out)
{
    *out << example.file << ", example " << example.name;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the fenced block that starts at or after `*at` with "```" + `info`; `*at` ends
// past the block. False when there is none.
bool fencedBlock(const std::vector<std::string>& lines, size_t* at, const std::string& info, std::string* block)
{
    while (*at < lines.size() && lines[*at] != "```" + info)
        ++*at;
    if (*at == lines.size())
        return false;
    block->clear();
    for (++*at; *at < lines.size() && lines[*at] != "```"; ++*at)
        *block += lines[*at] + "\n";
    ++*at;
    return true;
}

// Each "<!-- example: NAME -->" marker with the Lua block after it and the text block (the log)
// after that.
std::vector<Example> examplesOf(const std::string& file)
{
    std::vector<std::string> lines;
    std::istringstream text(readFile(std::string(SOURCE_DIR) + "/" + file));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::vector<Example> examples;
    const std::regex marker("<!-- example: (\\w+) -->");
    for (size_t at = 0; at < lines.size(); ++at) {
        std::smatch found;
        if (!std::regex_match(lines[at], found, marker))
            continue;
        Example example{file, found[1], "", ""};
        if (fencedBlock(lines, &at, "lua", &example.code) && fencedBlock(lines, &at, "text", &example.log))
            examples.push_back(example);
        else
            ADD_FAILURE() << file << ": example " << example.name << " lacks its lua or text block";
        --at;
    }
    return examples;
}

std::vector<Example> allExamples()
{
    std::vector<Example> examples = examplesOf("README.md");
    for (Example& example : examplesOf("doc/lua_api.md"))
        examples.push_back(example);
    return examples;
}

// ---- input, as the window delivers it

void frames(int count)
{
    for (int i = 0; i < count; ++i)
        host::RunLoop::main().runOnce();
}

void push(SDL_Event event)
{
    SDL_PushEvent(&event);
    frames(1);
}

// A mouse event at a design point (the screen's pixel, the origin at the bottom left).
void mouse(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = kScreenHeight - y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = kScreenHeight - y;
    }
    push(event);
}

void drag(int x0, int y0, int x1, int y1)
{
    mouse(SDL_MOUSEBUTTONDOWN, x0, y0);
    mouse(SDL_MOUSEMOTION, x1, y1);
    mouse(SDL_MOUSEBUTTONUP, x1, y1);
}

void tap(int x, int y)
{
    mouse(SDL_MOUSEBUTTONDOWN, x, y);
    mouse(SDL_MOUSEBUTTONUP, x, y);
}

void finger(Uint32 type, SDL_FingerID id, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = float(x) / kScreenWidth;
    event.tfinger.y = float(kScreenHeight - y) / kScreenHeight;
    push(event);
}

void key(SDL_Keycode code, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = code;
    push(event);
}

// The input each example's text names, by example.
const std::map<std::string, std::function<void()>>& inputs()
{
    static const std::map<std::string, std::function<void()>> table = {
        {"keyboard",
         [] {
             frames(1);
             key(SDLK_RIGHT, true);
             frames(19); // half a second of 40 frames a second, with the key's own frame
             key(SDLK_RIGHT, false);
             frames(1);
         }},
        {"outparams", [] {}},
        {"lifetime", [] { frames(10); }},
        {"letgo",
         [] {
             frames(5);
             tap(320, 568);
             frames(1);
         }},
        {"pushpop", [] { frames(12); }},
        {"sceneclock",
         [] {
             frames(100); // two and a half seconds
             CCDirector::sharedDirector()->replaceScene(CCScene::create());
             frames(80);
         }},
        {"pause",
         [] {
             frames(1);
             for (int tapped = 0; tapped < 3; ++tapped) {
                 tap(320, 568); // two frames: the button goes down, then up
                 frames(8);     // the next tap ten frames after this one
             }
         }},
        {"tilemap", [] {}},
        {"settings", [] {}},
        {"node",
         [] {
             frames(1);
             CCDirector::sharedDirector()->replaceScene(CCScene::create());
             frames(1);
         }},
        {"update", [] { frames(3); }},
        {"schedule", [] { frames(60); }},
        {"timer", [] {}},
        {"callfunc", [] { frames(30); }},
        {"touch",
         [] {
             frames(1);
             drag(100, 900, 150, 850);
             drag(100, 300, 150, 250);
         }},
        {"multitouch",
         [] {
             frames(1);
             finger(SDL_FINGERDOWN, 1, 160, 800);
             finger(SDL_FINGERDOWN, 2, 480, 400);
             finger(SDL_FINGERUP, 1, 160, 800);
             finger(SDL_FINGERUP, 2, 480, 400);
         }},
        {"accelerometer",
         [] {
             frames(1);
             key(SDLK_RIGHT, true);
             key(SDLK_UP, true);
             key(SDLK_RIGHT, false);
             key(SDLK_UP, false);
         }},
        {"keypad",
         [] {
             frames(1);
             for (SDL_Keycode code : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_MENU, SDLK_AC_BACK}) {
                 key(code, true);
                 key(code, false);
             }
         }},
        {"menuitem",
         [] {
             frames(1);
             tap(320, 568);
         }},
        {"notification", [] {}},
        {"control",
         [] {
             frames(1);
             tap(320, 568);
         }},
        {"scrollview", [] {}},
        {"tableview",
         [] {
             frames(1);
             tap(320, 610);
         }},
        {"editbox",
         [] {
             frames(1);
             tap(320, 568);
             SDL_Event typed{};
             typed.type = SDL_TEXTINPUT;
             std::snprintf(typed.text.text, sizeof typed.text.text, "hi");
             push(typed);
             key(SDLK_RETURN, true);
             key(SDLK_RETURN, false);
         }},
        {"widget",
         [] {
             frames(1);
             drag(320, 568, 330, 560);
         }},
        {"checkbox",
         [] {
             frames(1);
             tap(320, 568);
             tap(320, 568);
         }},
        {"slider",
         [] {
             frames(1);
             tap(420, 568);
         }},
        {"pageview", [] { frames(60); }},
        {"recyclinglist", [] { frames(1); }},
        {"armature", [] { frames(80); }},
        // The reference's notes on classes.
        {"construction", [] {}},
        {"scrolltop", [] {}},
        {"scrollanchor", [] {}},
        {"imagedata", [] {}},
        {"settingtypes", [] {}},
        {"elementclass", [] {}},
        {"colourpicker", [] {}},
        {"switchparts", [] {}},
        {"switchevent", [] {}},
        {"updater",
         [] {
             // The transfer runs on a thread of its own: frames until its report is delivered.
             extension::AssetsManager* updater = extension::AssetsManager::getInstance();
             for (int i = 0; i < 100000 && (updater->isBusy() || updater->helper()->hasPending()); ++i)
                 frames(1);
         }},
    };
    return table;
}

// ---- one launch of the client per example

// Copies the demo game's file `name` into the game folder, a map with the files it names as
// `source="..."` (its tilesets and their images); false when the demo has no such file.
bool copyDemoFile(const std::string& name, const std::string& bundle)
{
    const std::string demo = std::string(SOURCE_DIR) + "/app/resources/" + name;
    if (!std::ifstream(demo))
        return false;
    const std::filesystem::path copy = bundle + "/" + name;
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(demo, copy, std::filesystem::copy_options::overwrite_existing);
    const std::string kind = name.substr(name.find_last_of('.') + 1);
    if (kind != "tmx" && kind != "tsx")
        return true;
    const std::string text = readFile(demo);
    const std::string folder = name.substr(0, name.find_last_of('/') + 1);
    const std::regex source("source=\"([\\w/.-]+)\"");
    for (std::sregex_iterator it(text.begin(), text.end(), source), last; it != last; ++it)
        EXPECT_TRUE(copyDemoFile(folder + (*it)[1].str(), bundle)) << name << " names " << (*it)[1];
    return true;
}

// The resources the code names: the demo game's file of that name, else a PNG of one colour.
void writeResources(const std::string& code, const std::string& bundle)
{
    const std::regex file("\"([\\w/]+\\.(\\w+))\"");
    for (std::sregex_iterator it(code.begin(), code.end(), file), last; it != last; ++it) {
        const std::string name = (*it)[1];
        if (copyDemoFile(name, bundle))
            continue;
        if ((*it)[2] != "png")
            continue;
        const std::vector<uint8_t> rgba(64 * 64 * 4, 200);
        CCImage* png = new CCImage();
        EXPECT_TRUE(png->initWithImageData(const_cast<uint8_t*>(rgba.data()), int(rgba.size()), CCImage::kFmtRawData,
                                           64, 64, 8));
        EXPECT_TRUE(png->saveToFile((bundle + "/" + name).c_str(), false));
        png->release();
    }
}

// Launches the client on a game whose main script is `code`, feeds `input`, and returns what
// the game logged: the process's standard output without the engine's own lines. Nothing may
// reach standard error, where script errors are reported.
std::string logOfGame(const std::string& code, const std::function<void()>& input)
{
    const std::string bundle = testsupport::makeTempDir("docgame");
    const std::string root = testsupport::makeTempDir("docuser");
    const std::string errors = bundle + "/stderr.txt";
    std::filesystem::create_directories(bundle + "/lua");
    std::ofstream(bundle + "/lua/main.lua") << code;
    writeResources(code, bundle);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return "no pipe";
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDOUT_FILENO);
        if (!std::freopen(errors.c_str(), "w", stderr))
            std::_Exit(1);
        setenv("ENGINE_USER_ROOT", root.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        CCFileUtils::setBundleRoot(bundle);
        std::string error;
        const std::unique_ptr<host::GLSurface> surface = host::GLSurface::create(kScreenWidth, kScreenHeight, &error);
        if (!surface) {
            std::fprintf(stderr, "no surface: %s\n", error.c_str());
            std::_Exit(1);
        }
        CCEGLView::sharedOpenGLView()->setSurface(surface.get());
        host::RunLoop& loop = host::RunLoop::main();
        loop.setPacing(host::RunLoop::Pacing::Deterministic);
        loop.setSurfaceSize(kScreenWidth, kScreenHeight);
        AppDelegate application;
        application.onLaunchFinished();
        input();
        std::fflush(stdout);
        std::_Exit(0);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client did not finish: " << status;
    EXPECT_EQ(readFile(errors), "") << "on standard error";
    std::istringstream lines(output);
    std::string log;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Engine: ", 0) != 0)
            log += line + "\n";
    return log;
}

class DocExample : public testing::TestWithParam<Example>
{
};

TEST_P(DocExample, LogsWhatItsTextShows)
{
    const Example& example = GetParam();
    const auto input = inputs().find(example.name);
    ASSERT_NE(input, inputs().end()) << "no input for the example " << example.name << " of " << example.file;
    EXPECT_EQ(logOfGame(example.code, input->second), example.log)
        << example.file << ", example " << example.name << ":\n"
        << example.code;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocExample, testing::ValuesIn(allExamples()),
                         [](const testing::TestParamInfo<Example>& info) { return info.param.name; });

TEST(DocExamples, EveryInputHasItsExample)
{
    std::map<std::string, int> named;
    for (const Example& example : allExamples())
        ++named[example.name];
    for (const auto& input : inputs())
        EXPECT_EQ(named[input.first], 1) << input.first;
}

// Every "Class:function(" of the handler table's rows is a function of that class in the client.
TEST(DocExamples, HandlerTableFunctionsExist)
{
    const std::string reference = readFile(std::string(SOURCE_DIR) + "/doc/lua_api.md");
    const size_t begin = reference.find("## Script handlers");
    const size_t end = reference.find("### Examples", begin);
    ASSERT_NE(end, std::string::npos);
    std::istringstream table(reference.substr(begin, end - begin));
    const std::regex row("\\| [^|]+ \\| (.+?) \\| .*");
    const std::regex registration("`(\\w+):(\\w+)\\(");
    std::string code;
    std::string expected;
    for (std::string line; std::getline(table, line);) {
        std::smatch cells;
        if (!std::regex_match(line, cells, row))
            continue;
        const std::string registered = cells[1];
        for (std::sregex_iterator it(registered.begin(), registered.end(), registration), last; it != last; ++it) {
            const std::string name = (*it)[1].str() + "." + (*it)[2].str();
            code += "CCLuaLog('" + name + " ' .. type(" + name + "))\n";
            expected += name + " function\n";
        }
    }
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(logOfGame(code, [] {}), expected);
}

} // namespace
