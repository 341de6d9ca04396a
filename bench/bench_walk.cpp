// Walks a tree the way the installation lists a medium, and prints how long
// the walk took.
//
//   bench_walk FOLDER
//
// Prints "walk_seconds S" and "files N".

#include <wx/init.h>

#include <chrono>
#include <cstdio>

#include "platform/file_listing.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_walk FOLDER\n");
        return 2;
    }
    wxInitializer toolkit;
    const wxString folder = wxString::FromUTF8(argv[1]);
    const auto start = std::chrono::steady_clock::now();
    FileList files;
    const int count = ListFiles(folder, files);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("walk_seconds %.6f\nfiles %d\n", elapsed.count(), count);
    return 0;
}
