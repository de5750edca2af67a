/*
 * Launches a game client as a child process through sh, with offscreen software GL, and collects
 * its standard output, standard error, their merged text, its exit code and its peak resident
 * memory. Helpers build temporary game folders holding lua/main.lua and a tile image. Lua snippets
 * define check, which writes ok or bad lines to standard error, and runCases, which steps cases
 * across frames. The expect functions then parse standard error for those lines. libpng's
 * simplified API reads screenshots and writes test images.
 */
#include "tests/support/ClientProcess.h"

#include <png.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/ScratchFolder.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

namespace {

// Reads both pipes until each is closed, appending what comes to its own text and to the
// combined one in arrival order.
void readStreams(int outFd, int errFd, ClientRun* run)
{
    // A closed pipe's entry is set to -1, which poll skips, and open counts the pipes still being
    // read.
    struct pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* texts[2] = {&run->out, &run->err};
    int open = 2;
    while (open > 0) {
        // Blocks with no timeout; a signal interruption retries, and any other poll failure stops
        // reading.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is accepted too, so a closed pipe is read once more, returns 0 and is
            // closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
            if (n > 0) {
                texts[i]->append(buffer, static_cast<size_t>(n));
                run->output.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

// glibc tunables: no per-thread cache, and freed or new blocks are filled with the perturb byte,
// so reuse of freed memory shows as wrong data.
const char* const kFilledFreesTunables = "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165";

ClientRun runClient(const std::string& clientPath, const std::string& env, const std::string& args)
{
    // exec makes the client replace sh, so wait4 reports the client's own status and memory.
    // clientPath is single-quoted, but env and args go in raw, so callers must quote them.
    const std::string command =
        "exec env SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 " + env + " '" + clientPath + "' " + args;
    ClientRun run;
    int outPipe[2], errPipe[2];
    // On any pipe or fork failure, the ClientRun is returned with its default fields.
    if (pipe(outPipe) != 0)
        return run;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    scratchFolder(); // made before the fork: the child hands itself to the folder's watcher
    const pid_t child = fork();
    if (child == 0) {
        watchThisChild(); // ends with this run, before the folder it writes into is removed
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // 127 is the exit code if exec fails.
        _exit(127);
    }
    // The parent drops its write ends; otherwise the pipes never reach end of file and readStreams
    // never returns.
    close(outPipe[1]);
    close(errPipe[1]);
    if (child < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    // Reading finishes before waiting, so a child filling a pipe is never left blocked while the
    // parent waits.
    readStreams(outPipe[0], errPipe[0], &run);
    int status = 0;
    struct rusage usage = {};
    pid_t waited;
    do
        waited = wait4(child, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    if (waited == child) {
        // A client ended by a signal reports -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakResidentBytes = static_cast<size_t>(usage.ru_maxrss) * 1024; // kilobytes on Linux
    }
    return run;
}

std::string makeGameFolder(const std::string& tag, const std::string& mainScript)
{
    const std::string folder = makeTempDir(tag);
    std::filesystem::create_directories(folder + "/lua");
    std::ofstream(folder + "/lua/main.lua") << mainScript;
    return folder;
}

const char* const kScriptCheck =
    "local function check(name, good, ...) io.stderr:write(good and \"ok \" or \"bad \", name, \" \", "
    "table.concat({...}, \" \"), \"\\n\") end\n";

// Each case spans span frames (3 by default). On step 0 the previous case is checked and the next
// one is set up; on step 1 the case runs. With span 3, case 1 is set up on frame 1, run on frame 2
// and checked on frame 4, so case N is checked on frame 3N + 1.
const char* const kFramedCases = R"lua(
local function runCases(cases, span)
  span = span or 3
  io.stderr:write("cases ", #cases, "\n")
  local frame, current = 0, nil
  CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    local step = (frame - 1) % span
    if step == 0 then
      if current then
        if current.holds then check(current.name, current.holds()) else check(current.name, true) end
      end
      current = cases[math.floor((frame - 1) / span) + 1]
      if current and current.setup then current.setup() end
    elseif step == 1 and current and current.run then
      current.run()
    end
  end, 0, false)
end
)lua";

void expectFramedCasesPassed(const ClientRun& run)
{
    const std::string shown = run.output.size() > 4000 ? run.output.substr(run.output.size() - 4000) : run.output;
    const size_t at = run.err.find("cases ");
    ASSERT_NE(at, std::string::npos) << shown;
    // Reads the count from the cases N line that runCases writes first.
    const size_t cases = std::stoul(run.err.substr(at + 6));
    // Each ok line follows a newline, including the first after cases N, so the count of
    // newline-ok must equal N.
    EXPECT_EQ(countOf(run.err, "\nok "), cases) << "the output ends:\n" << shown;
    EXPECT_EQ(run.err.find("\nbad "), std::string::npos) << run.err;
}

std::string makeFramedCasesGame(const std::string& tag, const std::string& cases)
{
    const std::string bundle = makeGameFolder(tag, std::string(kScriptCheck) + kFramedCases + cases);
    Screenshot tile;
    tile.width = tile.height = 16;
    // Every byte is 200, giving grey pixels with alpha 200.
    tile.rgba.assign(16 * 16 * 4, 200);
    EXPECT_TRUE(writePng(bundle + "/tile.png", tile));
    return bundle;
}

ClientRun runFramedCasesFilled(const std::string& clientPath, const std::string& bundle, int frames)
{
    const ClientRun run = runClient(clientPath, std::string("GLIBC_TUNABLES=") + kFilledFreesTunables,
                                    "--headless --frames " + std::to_string(frames) + " --resources " + bundle);
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    expectFramedCasesPassed(run);
    EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err;
    return run;
}

void expectChecksPassed(const ClientRun& run, std::initializer_list<const char*> names)
{
    const std::string shown = run.output.substr(0, 4000);
    // Standard error alone: the check line's parts are written one by one, and the merged
    // output may take a log line in between.
    for (const char* name : names)
        EXPECT_NE(run.err.find(std::string("ok ") + name), std::string::npos) << name << "\n" << shown;
    EXPECT_EQ(run.err.find("bad "), std::string::npos) << shown;
}

std::vector<uint8_t> Screenshot::pixel(int x, int y) const
{
    // Rows are packed top first at 4 bytes per pixel; for example, (1, 2) in a 16-wide shot starts
    // at (2 * 16 + 1) * 4 = 132. x and y must lie inside the image.
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return std::vector<uint8_t>(rgba.begin() + at, rgba.begin() + at + 4);
}

bool readScreenshot(const std::string& path, Screenshot* shot)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Asking for RGBA makes libpng convert any stored format, and PNG_IMAGE_SIZE is taken after
    // that, so the buffer matches.
    image.format = PNG_FORMAT_RGBA;
    shot->rgba.resize(PNG_IMAGE_SIZE(image));
    shot->width = static_cast<int>(image.width);
    shot->height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, shot->rgba.data(), 0, nullptr) != 0;
}

bool writePng(const std::string& path, const Screenshot& picture)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.format = PNG_FORMAT_RGBA;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    // A buffer that is not exactly width * height * 4 bytes returns false without writing; row
    // stride 0 means tightly packed rows.
    return picture.rgba.size() == PNG_IMAGE_SIZE(image) &&
           png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

} // namespace testsupport
