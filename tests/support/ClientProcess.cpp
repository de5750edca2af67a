#include "tests/support/ClientProcess.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdio>

namespace testsupport {

ClientRun runClient(const std::string& clientPath, const std::string& env, const std::string& args)
{
    const std::string command = "env SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 " + env + " '" + clientPath +
                                "' " + args + " 2>&1";
    ClientRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<uint8_t> Screenshot::pixel(int x, int y) const
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return std::vector<uint8_t>(rgba.begin() + at, rgba.begin() + at + 4);
}

bool readScreenshot(const std::string& path, Screenshot* shot)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    shot->rgba.resize(PNG_IMAGE_SIZE(image));
    shot->width = static_cast<int>(image.width);
    shot->height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, shot->rgba.data(), 0, nullptr) != 0;
}

}  // namespace testsupport
