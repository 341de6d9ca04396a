/*
 * Holds the checker's report on a medium against what a real copy of the same medium leaves on
 * disk. A temporary medium is built from test data, a pipe and links; CheckFolder reports on it,
 * OstrelCopier::CopyFiles copies it, and the regular files found in the target are counted and
 * compared.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "check/check_folder.h"
#include "install/ostrel_copier.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(OSTREL_TEST_DATA) / "check";

wxString Text(const fs::path& path) { return wxString::FromUTF8(path.string()); }

}  // namespace

// "Installs N files, B bytes" and the list of what is left out must be what
// the installer's copy really does with the same medium.
TEST(CheckAgreesWithCopy, SameFilesBytesAndLeftOut) {
    const fs::path root = fs::temp_directory_path() / ("ostrel-agree-" + std::to_string(getpid()));
    const fs::path medium = root / "medium";
    const fs::path installed = root / "installed";
    // Process ids come round again, and files left by an earlier run would spoil the counts.
    fs::remove_all(root);
    fs::create_directories(installed);
    fs::copy(kData / "base", medium, fs::copy_options::recursive);
    fs::copy(kData / "hidden_files", medium,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ASSERT_EQ(mkfifo((medium / "data" / "pipe").c_str(), 0644), 0);
    fs::create_directory_symlink("data", medium / "linked");
    fs::create_symlink("readme.txt", medium / "data" / "readme-link.txt");
    fs::create_symlink("nowhere", medium / "dangling");

    const CheckReport report = CheckFolder(Text(medium));

    CopyObserver observer;
    CopyFailures failures;
    OstrelCopier::CopyFiles(Text(medium) + "/", Text(installed) + "/", observer, failures);
    EXPECT_TRUE(failures.empty());

    std::uint64_t files = 0, bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(installed)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        bytes += entry.file_size();
    }
    EXPECT_EQ(report.installedFiles, files);
    EXPECT_EQ(report.installedBytes, bytes);
    // A fixed number: adding an entry that is left out, here or in the two data folders, means
    // changing it.
    EXPECT_EQ(report.skipped.size(), 5u);
    for (const CheckReport::Skipped& skipped : report.skipped) {
        std::error_code error;
        // symlink_status looks at the entry itself, so even a copied dangling link would be
        // noticed; following the link would report it as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(installed / skipped.path.utf8_string(), error)))
            << skipped.path.utf8_string();
    }
    fs::remove_all(root);
}
