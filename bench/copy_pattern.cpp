// The least work a copy that keeps earlier files safe must do: every file of
// a tree copied by the kernel into a temporary file beside its target, then
// renamed into place. Timed the same way as the engine, so the difference
// between the two is what the engine adds on top of its file system work.
//
//   copy_pattern SOURCE DESTINATION
//
// Prints "copy_seconds S" and "files N". Plain POSIX calls and no toolkit:
// it is a measuring stick, not a second engine.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string relative;
    bool folder;
};

void List(const std::string& root, const std::string& relative, std::vector<Entry>& entries) {
    DIR* dir = opendir((root + relative).c_str());
    if (!dir) return;
    std::vector<std::string> folders;
    while (const dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) {
            folders.push_back(relative + name + "/");
        } else if (entry->d_type == DT_REG && name[0] != '.') {
            entries.push_back({relative + name, false});
        }
    }
    closedir(dir);
    for (const std::string& folder : folders) {
        entries.push_back({folder, true});
        List(root, folder, entries);
    }
}

bool CopyOne(const std::string& from, const std::string& to, const std::string& temporary) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st;
    fstat(in, &st);
    int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0777);
    if (out < 0) {
        close(in);
        return false;
    }
    ssize_t n;
    while ((n = copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0)) > 0) {
    }
    close(in);
    bool ok = n == 0 && close(out) == 0 && rename(temporary.c_str(), to.c_str()) == 0;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: copy_pattern SOURCE DESTINATION\n");
        return 2;
    }
    const std::string source = std::string(argv[1]) + "/";
    const std::string destination = std::string(argv[2]) + "/";
    auto start = std::chrono::steady_clock::now();
    // The whole list comes first, as the engine needs its length for the dialog.
    std::vector<Entry> entries;
    List(source, "", entries);
    mkdir(destination.c_str(), 0777);
    int files = 0;
    for (const Entry& entry : entries) {
        const std::string target = destination + entry.relative;
        if (entry.folder) {
            mkdir(target.c_str(), 0777);
            continue;
        }
        const std::string temporary =
            target.substr(0, target.rfind('/') + 1) + ".copy-" + std::to_string(files) + ".tmp";
        if (!CopyOne(source + entry.relative, target, temporary)) {
            std::fprintf(stderr, "copy_pattern: cannot copy %s\n", entry.relative.c_str());
            return 1;
        }
        ++files;
    }
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("copy_seconds %.6f\nfiles %d\n", elapsed.count(), files);
    return 0;
}
