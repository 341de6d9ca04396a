// Preloaded into the program under test: creates the file named by
// OSTREL_EXIT_MARKER when the process runs its exit handlers, so a test can
// tell a quick exit from an ordinary one.
#include <cstdio>
#include <cstdlib>

namespace {
void Mark() {
    if (const char* path = std::getenv("OSTREL_EXIT_MARKER")) {
        if (std::FILE* file = std::fopen(path, "w")) std::fclose(file);
    }
}

struct RegisterAtLoad {
    RegisterAtLoad() { std::atexit(Mark); }
} registered;
}  // namespace
