#pragma once

// Temporary trees, the engine's copy and walk as tests use them, and an
// observer that records what the engine reported: shared by the Linux and
// the Windows tests.

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/string.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "install/copy_observer.h"
#include "platform/error.h"
#include "platform/file_copy.h"
#include "platform/file_listing.h"
#include "platform/path_separator.h"

// Test messages show texts as texts, and errors with their parts.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << text.utf8_str().data(); }
inline void PrintTo(const Error& error, std::ostream* out) {
    *out << "Error(reason " << static_cast<int>(error.Why()) << ", operation "
         << static_cast<int>(error.During()) << ", code " << error.Code() << ": "
         << ErrorText(error).utf8_str().data() << ")";
}

namespace test_fixtures {

namespace fs = std::filesystem;

// What calls that can be told to stop are given when nothing stops them.
inline const std::atomic<bool> kNoStop{false};

inline wxString Wx(const fs::path& path) { return wxString::FromUTF8(path.u8string()); }
inline wxString WxFolder(const fs::path& path) {
    return Wx(path) + wxString(static_cast<wxChar>(fs::path::preferred_separator));
}

// On Windows the mode decides only whether the file is read-only.
inline void WriteFile(const fs::path& path, const std::string& content, unsigned mode = 0644) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    fs::permissions(path, static_cast<fs::perms>(mode));
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry below `root` as a relative UTF-8 path with '/' between levels,
// folders ending with '/', links not followed.
inline std::set<std::string> TreeOf(const fs::path& root) {
    std::set<std::string> entries;
    if (!fs::exists(root)) return entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        std::string relative = fs::relative(it->path(), root).generic_u8string();
        if (it->is_directory() && !it->is_symlink()) relative += '/';
        entries.insert(relative);
    }
    return entries;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        static std::mt19937_64 random{std::random_device{}()};
        const fs::path base = fs::temp_directory_path();
        do {
            m_path = base / ("ostrel-test-" + std::to_string(random()));
        } while (!fs::create_directory(m_path));
    }
    ~TempFolder() {
        // A read-only entry or a folder without permissions would stay.
        std::error_code ignored;
        for (auto it = fs::recursive_directory_iterator(m_path, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored)) {
            if (!it->is_symlink()) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
            }
        }
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& utf8) const { return m_path / fs::u8path(utf8); }

  private:
    fs::path m_path;
};

// Copies the file at `file` into `folder` under the same name, the way an
// installation copies every file: one tree copy of the two folders.
inline Error CopyFileInto(const fs::path& file, const fs::path& folder) {
    TreeCopy tree(WxFolder(file.parent_path()), WxFolder(folder));
    // A folder that is not there is not made: its copy fails.
    if (fs::is_directory(folder)) {
        if (const Error error = tree.MakeFolder(NativeStringView())) return error;
    }
    FolderCopy copy(tree, NativeStringView());
    if (const Error error = copy.OpenError()) return error;
    if (const Error error = copy.Copy(file.filename().native())) {
        tree.Rollback();
        return error;
    }
    std::vector<std::pair<NativeString, Error>> failures;
    if (const Error error = tree.Commit(failures)) return error;
    return failures.empty() ? Error() : failures.front().second;
}

// The walk's files below `folder`, each as the folder's text as given (a
// separator added unless it ends with one) followed by the file's path.
inline wxArrayString ListedPaths(const wxString& folder,
                                 std::vector<ListingError>* errors = nullptr) {
    const wxString text = WithTrailingSeparator(folder);
    FileList files;
    ListFiles(folder, files, errors);
    wxArrayString paths;
    for (std::size_t i = 0; i < files.Count(); ++i) paths.Add(text + files.Text(i));
    return paths;
}

// Writes down every call of the engine, in order, as short words. Progress
// is kept as its first and its latest value, with a check that no value went
// back or passed the count.
class RecordingObserver : public CopyObserver {
  public:
    std::vector<std::string> events;
    bool progressInOrder = true;
    std::function<void()> onCopyBegin;

    void OnInstallBegin() override { events.push_back("install-begin"); }
    void OnCopyBegin(int count) override {
        m_count = count;
        m_last = -1;
        events.push_back("begin " + std::to_string(count));
        if (onCopyBegin) onCopyBegin();
    }
    void OnCopyProgress(int done) override {
        if (done < m_last || done > m_count) progressInOrder = false;
        if (m_last >= 0 && events.size() >= 2 &&
            events[events.size() - 2].rfind("progress ", 0) == 0) {
            events.pop_back();
        }
        m_last = done;
        events.push_back("progress " + std::to_string(done));
    }
    void OnCopyEnd() override { events.push_back("end"); }
    void OnInstallEnd() override { events.push_back("install-end"); }

  private:
    int m_count = 0;
    int m_last = -1;
};

// What a faithful recorder sees of a copy of `count` files.
inline std::vector<std::string> ProgressOf(int count) {
    std::vector<std::string> events = {"begin " + std::to_string(count), "progress 0"};
    if (count > 0) events.push_back("progress " + std::to_string(count));
    events.push_back("end");
    return events;
}

}  // namespace test_fixtures
