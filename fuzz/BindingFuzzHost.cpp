// The binding fuzzer's host. It launches the game's own application object headless, on a
// bundle whose main script is the fuzz driver (fuzz/bindings/lua/main.lua), so the driver
// sees exactly what the client registers for Lua. Then it runs turns of the client's main
// loop, giving the driver one step of calls before each; the touches and keys the step
// queued reach the game through the loop's own input path, then the frame runs. The
// functions the driver passes are handlers that let go of what they reach when the engine
// calls them. The driver names every call before making it (those its handlers make too);
// when the process dies (a signal, a sanitizer report) or stops making progress, the host
// prints the seed and that call. Everything the calls write goes to the run's scratch folder
// (working directory, copies of the driver bundle and of the game's resources, and user
// folders).
//
//   fuzz_bindings [--seconds N] [--calls N] [--seed N] [--hang SECONDS] [--trap] [--trace]
//
// --seconds bounds the run's time (default 60), --calls the number of calls (default: no
// bound); the same seed makes the same calls. --trap registers BindingFuzzTrap, a class
// whose one function crashes when given a destroyed engine object: a run with it must end
// in a crash report, which proves the fuzzer reaches bound code; and BindingFuzzLetGoTrap,
// whose one function aborts when the handler it runs takes its node out of the tree, which
// proves the handlers let go. --trace prints every call.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <SDL.h>

#include "app/AppDelegate.h"
#include "engine/base/CCObject.h"
#include "engine/platform/ios/CCDirectorCaller.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"
#include "host/Device.h"
#include "host/GLSurface.h"
#include "host/RunLoop.h"
#include "host/Video.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "tests/support/ScratchFolder.h"

// Present only in sanitizer builds: the sanitizers call it before they end the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

struct Options
{
    double seconds = 60;
    long calls = 0;
    unsigned long seed = 1;
    int hangSeconds = 60;
    bool trap = false;
    bool trace = false;
};

// What the crash report needs, kept where a signal handler can read it.
unsigned long g_seed = 0;
std::atomic<long> g_callIndex{0};
char g_call[4096] = "(before the first call)";
std::atomic<bool> g_reported{false};
std::atomic<bool> g_inFrame{false}; // in the frame the host runs after a step
std::atomic<long> g_frameFrom{0};   // the last call of that step

void writeText(const char* text)
{
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

void writeNumber(unsigned long value)
{
    char digits[24];
    int at = sizeof digits - 1;
    digits[at] = '\0';
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && at > 0);
    writeText(digits + at);
}

// Where the run was: a call of a step, a call a handler made in the frame after it, or the
// frame itself after the step's last call. The call's index replays it in each case.
void writePlace()
{
    const long call = g_callIndex.load();
    const bool handlerCall = g_inFrame && call != g_frameFrom.load();
    writeText(g_inFrame && !handlerCall ? ", in the frame after call #" : ", call #");
    writeNumber(static_cast<unsigned long>(call));
    if (handlerCall)
        writeText(", in a frame");
}

// Async-signal-safe: only write(2) and fixed buffers.
void report(const char* what)
{
    if (g_reported.exchange(true))
        return;
    writeText("\nbinding fuzzer: ");
    writeText(what);
    writeText(" (seed ");
    writeNumber(g_seed);
    writePlace();
    writeText("): ");
    writeText(g_call);
    writeText("\nbinding fuzzer: replay with fuzz_bindings --seed ");
    writeNumber(g_seed);
    writeText(" --calls ");
    writeNumber(static_cast<unsigned long>(g_callIndex.load()));
    writeText("\n");
}

void reportSanitizerDeath()
{
    report("crash (sanitizer report above)");
}

void onFatalSignal(int signal)
{
    report(signal == SIGABRT ? "crash (abort)" : "crash (fatal signal)");
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installCrashReports()
{
    if (__sanitizer_set_death_callback) {
        // The sanitizers report memory faults themselves; abort is left to us.
        __sanitizer_set_death_callback(reportSanitizerDeath);
        ::signal(SIGABRT, onFatalSignal);
        return;
    }
    // A stack of its own, so that a stack overflow can still be reported.
    static char alternate[1 << 16];
    stack_t stack{};
    stack.ss_sp = alternate;
    stack.ss_size = sizeof alternate;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action
    {
    };
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}

// Ends the process when no call is made for `seconds`: a call (or the frame after it) hangs.
void startHangWatch(int seconds)
{
    std::thread([seconds] {
        long last = -1;
        int still = 0;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const long now = g_callIndex.load();
            still = now == last ? still + 1 : 0;
            last = now;
            if (still >= seconds) {
                report("hang (no progress; the call or the frame after it)");
                std::_Exit(3);
            }
        }
    }).detach();
}

// BINDING_FUZZ.note(index, text): the call the driver is about to make.
int note(lua_State* L)
{
    size_t length = 0;
    const char* text = lua_tolstring(L, 2, &length);
    if (length >= sizeof g_call)
        length = sizeof g_call - 1;
    std::memcpy(g_call, text ? text : "", length);
    g_call[length] = '\0';
    g_callIndex.store(static_cast<long>(lua_tonumber(L, 1)));
    return 0;
}

int g_surfaceWidth = 1, g_surfaceHeight = 1;

// The window's pixel for a design point (origin at the bottom left), as the GL view maps
// touches back; points far outside stay within a few windows of it.
void pixelOf(float x, float y, float* px, float* py)
{
    const engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
    const engine::CCPoint ui = engine::CCDirector::sharedDirector()->convertToUI(engine::CCPoint(x, y));
    const engine::CCRect& port = view->getViewPortRect();
    const auto within = [](float v, int size) {
        return std::isfinite(v) ? std::clamp(v, -4.0f * size, 5.0f * size) : 0.0f;
    };
    *px = within(ui.x * view->getScaleX() + port.origin.x, g_surfaceWidth);
    *py = within(ui.y * view->getScaleY() + port.origin.y, g_surfaceHeight);
}

// BINDING_FUZZ.touch(phase, finger, x, y): queues what the window sends when `finger`
// ("began", "moved" or "ended") touches the design point (x, y); finger -1 is the mouse's
// left button. The run loop's next turn delivers it, as it delivers the client's input.
int touch(lua_State* L)
{
    const std::string phase = luaL_checkstring(L, 1);
    const int finger = luaL_checkint(L, 2);
    float x = 0, y = 0;
    pixelOf(static_cast<float>(luaL_checknumber(L, 3)), static_cast<float>(luaL_checknumber(L, 4)), &x, &y);
    SDL_Event event{};
    if (finger < 0 && phase == "moved") {
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Sint32>(x);
        event.motion.y = static_cast<Sint32>(y);
    } else if (finger < 0) {
        event.type = phase == "began" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<Sint32>(x);
        event.button.y = static_cast<Sint32>(y);
    } else {
        event.type = phase == "began" ? SDL_FINGERDOWN : phase == "moved" ? SDL_FINGERMOTION : SDL_FINGERUP;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x / static_cast<float>(g_surfaceWidth);
        event.tfinger.y = y / static_cast<float>(g_surfaceHeight);
    }
    SDL_PushEvent(&event);
    return 0;
}

// BINDING_FUZZ.key(name, down): queues a key (by its SDL name) going down or up.
int key(lua_State* L)
{
    SDL_Event event{};
    const bool down = lua_toboolean(L, 2);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDL_GetKeyFromName(luaL_checkstring(L, 1));
    SDL_PushEvent(&event);
    return 0;
}

// BINDING_FUZZ.text(utf8): queues text typed (cut to what one event holds).
int text(lua_State* L)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, luaL_checkstring(L, 1), sizeof event.text.text);
    SDL_PushEvent(&event);
    return 0;
}

// BindingFuzzTrap.poke(...): dereferences the engine object a destroyed userdata among its
// arguments held.
int trapPoke(lua_State* L)
{
    for (int i = 1; i <= lua_gettop(L); ++i) {
        void** block = engine::script::boxSlot(L, i);
        if (block != nullptr && *block == nullptr && lua_getmetatable(L, i)) {
            volatile int* object = static_cast<volatile int*>(*block);
            lua_pushnumber(L, object[4]);
            return 1;
        }
    }
    return 0;
}

// BindingFuzzLetGoTrap.handOver(...): runs the first handler among its arguments with the
// first node among them that is in a tree, as the engine runs a node's handler, and aborts
// when the handler took the node out.
int trapHandOver(lua_State* L)
{
    int handler = 0;
    engine::CCNode* node = nullptr;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        tolua_Error error{};
        if (handler == 0 && lua_isfunction(L, i))
            handler = i;
        else if (node == nullptr && engine::script::isUsertype(L, i, "CCNode", 0, &error))
            node = static_cast<engine::CCNode*>(tolua_tousertype(L, i, nullptr));
    }
    if (handler == 0 || node == nullptr || node->getParent() == nullptr)
        return 0;
    node->retain(); // read after the handler, whatever it let go of
    lua_pushvalue(L, handler);
    tolua_pushusertype(L, node, "CCNode");
    lua_pcall(L, 1, 0, 0);
    const bool tookOut = node->getParent() == nullptr;
    node->release();
    if (tookOut) {
        std::fprintf(stderr, "BindingFuzzLetGoTrap.handOver: the handler took the node out of its parent\n");
        std::abort();
    }
    return 0;
}

void registerTrapClass(lua_State* L, const char* name, const char* function, lua_CFunction trap)
{
    using namespace engine::script;
    regUsertype(L, name);
    regClass(L, name, name, "", nullptr);
    regBeginModule(L, name);
    regFunction(L, function, trap);
    regEndModule(L);
}

void registerTraps(lua_State* L)
{
    tolua_module(L, nullptr, 0);
    engine::script::regBeginModule(L, nullptr);
    registerTrapClass(L, "BindingFuzzTrap", "poke", trapPoke);
    registerTrapClass(L, "BindingFuzzLetGoTrap", "handOver", trapHandOver);
    engine::script::regEndModule(L);
}

// The driver's settings, the note function and the input functions, as the global
// BINDING_FUZZ (the driver takes it out of the global table first). Returns its registry
// reference.
int publishSettings(lua_State* L, const Options& options)
{
    lua_newtable(L);
    lua_pushnumber(L, static_cast<lua_Number>(options.seed));
    lua_setfield(L, -2, "seed");
    lua_pushnumber(L, static_cast<lua_Number>(options.calls));
    lua_setfield(L, -2, "calls");
    lua_pushstring(L, (std::filesystem::current_path() / "resources").c_str());
    lua_setfield(L, -2, "resources");
    lua_pushboolean(L, options.trace);
    lua_setfield(L, -2, "trace");
    for (const luaL_Reg& function :
         {luaL_Reg{"note", note}, luaL_Reg{"touch", touch}, luaL_Reg{"key", key}, luaL_Reg{"text", text}}) {
        lua_pushcfunction(L, function.func);
        lua_setfield(L, -2, function.name);
    }
    lua_pushvalue(L, -1);
    lua_setglobal(L, "BINDING_FUZZ");
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

bool g_driverFailed = false;

// Runs the driver's step; false when it is done or failed (g_driverFailed).
bool runStep(lua_State* L, int settings)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, settings);
    lua_getfield(L, -1, "step");
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        std::fprintf(stderr, "binding fuzzer: the driver did not start (see the log above)\n");
        g_driverFailed = true;
        return false;
    }
    if (lua_pcall(L, 0, 1, 0) != 0) {
        std::fprintf(stderr, "binding fuzzer: driver error: %s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        g_driverFailed = true;
        return false;
    }
    const bool more = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return more;
}

bool parseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--trap" || arg == "--trace") {
            (arg == "--trap" ? options->trap : options->trace) = true;
            continue;
        }
        if (value == nullptr)
            return false;
        ++i;
        if (arg == "--seconds")
            options->seconds = std::atof(value);
        else if (arg == "--calls")
            options->calls = std::atol(value);
        else if (arg == "--seed")
            options->seed = std::strtoul(value, nullptr, 10);
        else if (arg == "--hang")
            options->hangSeconds = std::atoi(value);
        else
            return false;
    }
    return options->seconds > 0 && options->hangSeconds > 0;
}

// The run's scratch folder, for whatever the calls write (removed however the run ends, a
// crash too); it becomes the working directory. The calls get copies of the bundle and the
// resources, so a save to one of their paths spoils nothing.
std::string enterScratchFolder()
{
    const std::string& folder = testsupport::scratchFolder();
    if (::chdir(folder.c_str()) != 0)
        return "";
    ::setenv("ENGINE_USER_ROOT", folder.c_str(), 1);
    std::error_code error;
    const auto recursive = std::filesystem::copy_options::recursive;
    std::filesystem::copy(FUZZ_DRIVER_BUNDLE, folder + "/bundle", recursive, error);
    if (!error)
        std::filesystem::copy(FUZZ_APP_RESOURCES, folder + "/resources", recursive, error);
    return error ? "" : folder;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: fuzz_bindings [--seconds N] [--calls N] [--seed N] [--hang SECONDS] [--trap] [--trace]\n");
        return 2;
    }
    const std::string scratch = enterScratchFolder();
    if (scratch.empty()) {
        std::perror("fuzz_bindings: scratch folder");
        return 1;
    }
    g_seed = options.seed;
    std::fprintf(stderr, "binding fuzzer: seed %lu, %.0f s%s\n", options.seed, options.seconds,
                 options.trap ? ", trap registered" : "");

    AppDelegate application;
    engine::CCFileUtils::setBundleRoot(scratch + "/bundle");
    host::Device::select("iphone");
    host::chooseVideoDriver(true);
    host::RunLoop& loop = host::RunLoop::main();
    loop.setPacing(host::RunLoop::Pacing::Deterministic);
    const host::DeviceProfile& device = host::Device::current();
    std::string error;
    std::unique_ptr<host::GLSurface> surface =
        host::GLSurface::create(device.pixelWidth(), device.pixelHeight(), &error);
    if (!surface) {
        std::fprintf(stderr, "fuzz_bindings: no GL surface: %s\n", error.c_str());
        return 1;
    }
    engine::CCEGLView::sharedOpenGLView()->setSurface(surface.get());
    loop.setSurfaceSize(surface->width(), surface->height());
    g_surfaceWidth = std::max(surface->width(), 1);
    g_surfaceHeight = std::max(surface->height(), 1);
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        std::fprintf(stderr, "fuzz_bindings: no event queue: the input would not arrive\n");
        return 1;
    }

    lua_State* L = engine::CCLuaEngine::sharedLuaEngine()->luaStack()->luaState();
    if (options.trap)
        registerTraps(L);
    const int settings = publishSettings(L, options);
    installCrashReports();
    startHangWatch(options.hangSeconds);

    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::duration<double>(options.seconds);
    engine::CCApplication::sharedApplication()->run(); // runs the driver's main script
    while (std::chrono::steady_clock::now() < deadline && runStep(L, settings)) {
        g_frameFrom = g_callIndex.load();
        g_inFrame = true;
        const bool running = loop.runOnce();
        g_inFrame = false;
        if (!running) {
            std::fprintf(stderr, "binding fuzzer: a call ended the program (the run stops here)\n");
            break;
        }
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (g_driverFailed)
        return 1;
    std::strcpy(g_call, "(the shutdown after the last call)");
    engine::CCDirectorCaller::destroy();
    engine::ccDestroyObjectsScriptsReleased(); // as the client does at exit
    engine::CCEGLView::sharedOpenGLView()->setSurface(nullptr);
    surface.reset();
    std::fprintf(stderr, "binding fuzzer: no crash: seed %lu, %ld calls in %.1f s\n", options.seed, g_callIndex.load(),
                 elapsed);
    return 0;
}
