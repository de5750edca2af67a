// Preloaded (LD_PRELOAD) into a client run by the tests to see which threads outlive the
// process's exit handlers. A preloaded library's finaliser runs after every exit handler and
// static destructor of the program, so what it sees is what the process still runs as it
// ends. It writes one line to standard error: "threads at exit: N (name, ...)".
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The thread's name, without the newline.
void appendName(const char* task, char* into, size_t room)
{
    char path[300];
    std::snprintf(path, sizeof(path), "/proc/self/task/%s/comm", task);
    char name[32] = {};
    if (std::FILE* file = std::fopen(path, "r")) {
        if (std::fgets(name, sizeof(name), file))
            name[std::strcspn(name, "\n")] = '\0';
        std::fclose(file);
    }
    const size_t used = std::strlen(into);
    std::snprintf(into + used, room - used, "%s%s", used ? ", " : "", name);
}

__attribute__((destructor)) void reportThreadsAtExit()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return;
    int count = 0;
    char names[1024] = {};
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.')
            continue;
        ++count;
        appendName(entry->d_name, names, sizeof(names));
    }
    closedir(tasks);
    char line[1200];
    const int length = std::snprintf(line, sizeof(line), "threads at exit: %d (%s)\n", count, names);
    if (length > 0 && write(STDERR_FILENO, line, static_cast<size_t>(length)) < 0)
        return;
}

} // namespace
