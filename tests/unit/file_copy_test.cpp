/*
 * Runs CopyFileInto, which copies one file into a folder under the file's own name, on real files
 * and looks at what is left on disk. A test builds a source and often an earlier target in a
 * temporary folder, copies, then compares the returned Error, the content, the permission bits and
 * any leftover temporary names. The cases run from plain replacement through links and running
 * programs to failures that must leave the earlier file as it was.
 */
#include "platform/file_copy.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <random>

#include "engine_fixtures.h"
#include "system/temporary_name.h"

using namespace engine_test;

namespace {

// The seed is fixed, so calls with the same size give the same bytes and a failure can be
// repeated.
std::string RandomBytes(std::size_t size) {
    std::mt19937 random(12345);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// None of the copy's temporary files may stay behind.
bool HasTemporaryFiles(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (IsTemporaryName(entry.path().filename().string())) return true;
    }
    return false;
}

// Follows links, and gives 0 when stat fails, so a file that is not there shows up as a wrong
// mode.
mode_t ModeOf(const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(FileCopy, ReplacesTheTargetKeepingThePermissionBitsButTheOwnersWrite) {
    TempFolder tmp;
    const mode_t mask = CurrentUmask();
    // A disc's read-only modes (0444, 0555) become the owner's to write;
    // what the medium withholds from others stays withheld.
    for (const mode_t mode : {0755, 0644, 0700, 0444, 0555, 0440}) {
        SCOPED_TRACE(mode);
        const fs::path from = tmp / "new/file", to = tmp / "file";
        WriteFile(from, "new content " + std::to_string(mode), mode);
        WriteFile(to, "an older and longer content", 0600);

        const Error error = CopyFileInto(from, tmp.path());
        ASSERT_FALSE(error) << ErrorText(error);
        EXPECT_EQ(ReadFile(to), "new content " + std::to_string(mode));
        // With a umask of 022, 0444 becomes 0644 (the owner may write) and 0440 becomes 0640, so
        // others still get nothing.
        EXPECT_EQ(ModeOf(to), (mode | 0600) & ~mask);
        EXPECT_FALSE(HasTemporaryFiles(tmp.path()));
        fs::remove(from);
    }
}

TEST(FileCopy, CopiesLargeFilesByteForByteOnOneAndAcrossFileSystems) {
    TempFolder tmp;
    const std::string content = RandomBytes(5 * 1024 * 1024 + 17);
    WriteFile(tmp / "big.bin", content, 0755);

    // /dev/shm is another file system here, where the kernel's copy refuses
    // and the fallback has to do the work.
    std::vector<fs::path> targets = {tmp / "copy"};
    struct stat here, shm;
    const bool otherFileSystem = stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) &&
                                 stat(tmp.path().c_str(), &here) == 0 && here.st_dev != shm.st_dev;
    const fs::path shmCopy = fs::path("/dev/shm") / ("ostrel-copy-" + std::to_string(getpid()));
    if (otherFileSystem) targets.push_back(shmCopy);

    for (const fs::path& folder : targets) {
        SCOPED_TRACE(folder);
        fs::create_directories(folder);
        const Error error = CopyFileInto(tmp / "big.bin", folder);
        ASSERT_FALSE(error) << ErrorText(error);
        EXPECT_TRUE(ReadFile(folder / "big.bin") == content);
        EXPECT_TRUE(ModeOf(folder / "big.bin") & S_IXUSR);
    }
    fs::remove_all(shmCopy);
    // Skipping comes last, so the copy within one file system has been checked even where /dev/shm
    // is of no use.
    if (!otherFileSystem) GTEST_SKIP() << "/dev/shm is not another file system here";
}

TEST(FileCopy, AFileCopiedOntoItselfIsKept) {
    TempFolder tmp;
    const std::string content = RandomBytes(300000);
    WriteFile(tmp / "dir/program", content, 0755);
    fs::create_directory_symlink(tmp / "dir", tmp / "alias");

    // One folder in three spellings. Comparing path texts would recognise only the first as the
    // source's own folder, and opening the target for truncation would then empty the source.
    for (const fs::path& to : {tmp / "dir", tmp / "alias", tmp / "dir/."}) {
        SCOPED_TRACE(to);
        const Error error = CopyFileInto(tmp / "dir/program", to);
        EXPECT_FALSE(error) << ErrorText(error);
        EXPECT_TRUE(ReadFile(tmp / "dir/program") == content);
        EXPECT_EQ(ModeOf(tmp / "dir/program"), 0755u);
    }
    EXPECT_FALSE(HasTemporaryFiles(tmp / "dir"));
}

TEST(FileCopy, ALinkInTheTargetsPlaceIsReplacedNotWrittenThrough) {
    TempFolder tmp;
    WriteFile(tmp / "elsewhere", "must stay");
    fs::create_symlink(tmp / "elsewhere", tmp / "to elsewhere");
    // Points at the file the loop writes and copies later, so a copy that wrote through this link
    // would overwrite its own source.
    fs::create_symlink(tmp / "new/to source", tmp / "to source");
    fs::create_symlink(tmp / "nowhere", tmp / "dangling");

    for (const char* name : {"to elsewhere", "to source", "dangling"}) {
        SCOPED_TRACE(name);
        WriteFile(tmp / "new" / name, "new");
        const Error error = CopyFileInto(tmp / "new" / name, tmp.path());
        ASSERT_FALSE(error) << ErrorText(error);
        // Needed beside the content check: reading through "to source" would give "new" even if
        // the link were still there.
        EXPECT_FALSE(fs::is_symlink(tmp / name));
        EXPECT_EQ(ReadFile(tmp / name), "new");
    }
    EXPECT_EQ(ReadFile(tmp / "elsewhere"), "must stay");
    EXPECT_EQ(ReadFile(tmp / "new/to source"), "new");
}

// Every way a copy can fail must leave the earlier file whole, leave no
// partial file behind, return promptly and say why.
TEST(FileCopy, AFailedCopyLeavesTheEarlierTarget) {
    TempFolder tmp;
    using Operation = Error::Operation;
    WriteFile(tmp / "earlier/target", "earlier");
    fs::create_directories(tmp / "missing");
    fs::create_directories(tmp / "fifo");
    // Nothing opens this FIFO for writing, so a copy that opened it in the ordinary blocking way
    // would hang here.
    mkfifo((tmp / "fifo/target").c_str(), 0644);
    fs::create_directories(tmp / "folder/target");
    // A folder with something in it sits where the file named "folder" would go; a rename cannot
    // put a file over it and gives EISDIR.
    fs::create_directories(tmp / "earlier/folder/inside");
    WriteFile(tmp / "file/folder", "a file");

    const struct {
        const char* name;
        fs::path from;
        fs::path into;
        Error error;
    } cases[] = {
        {"missing source", tmp / "missing/target", tmp / "earlier",
         Error::System(Operation::Open, ENOENT)},
        {"FIFO source", tmp / "fifo/target", tmp / "earlier",
         Error::Own(Operation::Open, Error::Reason::NotRegularFile)},
        {"folder as source", tmp / "folder/target", tmp / "earlier",
         Error::Own(Operation::Open, Error::Reason::NotRegularFile)},
        {"folder in place of the target", tmp / "file/folder", tmp / "earlier",
         Error::System(Operation::Place, EISDIR)},
        {"target folder missing", tmp / "earlier/target", tmp / "no such folder",
         Error::System(Operation::Open, ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the failing step together with its cause: System carries an errno value, Own a
        // reason of the program's own. In the last case earlier/target is the source, so the check
        // below also shows that a failed copy leaves its source alone.
        EXPECT_EQ(CopyFileInto(c.from, c.into), c.error);
        EXPECT_EQ(ReadFile(tmp / "earlier/target"), "earlier");
        EXPECT_TRUE(fs::is_directory(tmp / "earlier/folder/inside"));
        EXPECT_FALSE(HasTemporaryFiles(tmp / "earlier"));
    }
}

TEST(FileCopy, AFullFileSystemLeavesTheEarlierTarget) {
    TempFolder tmp;
    // Declared after tmp and so destroyed before it: the tmpfs is unmounted before the folder
    // holding its mount point goes.
    SmallTmpfs small(tmp / "small", "1m");
    if (!small.mounted()) GTEST_SKIP() << small.why();
    WriteFile(tmp / "small/data.bin", "the earlier version");
    WriteFile(tmp / "data.bin", RandomBytes(2 * 1024 * 1024));

    EXPECT_EQ(CopyFileInto(tmp / "data.bin", tmp / "small"),
              Error::System(Error::Operation::Write, ENOSPC));
    EXPECT_EQ(ReadFile(tmp / "small/data.bin"), "the earlier version");
    EXPECT_FALSE(HasTemporaryFiles(tmp / "small"));
}

TEST(FileCopy, ARunningProgramIsReplaced) {
    TempFolder tmp;
    fs::copy_file("/bin/sleep", tmp / "program");
    WriteFile(tmp / "new/program", "#!/bin/sh\necho new\n", 0755);

    const std::string program = (tmp / "program").string();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    usleep(100 * 1000);  // let it exec, so the file is busy

    // Linux refuses to open a running program's file for writing (ETXTBSY), so the copy can
    // succeed only by putting a new file under the name.
    const Error error = CopyFileInto(tmp / "new/program", tmp.path());
    // The child is ended and reaped before the copy is checked, so a failure leaves no sleep
    // behind.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(error) << ErrorText(error);
    EXPECT_EQ(ReadFile(tmp / "program"), "#!/bin/sh\necho new\n");
}

// Holes stay holes, wherever they are; the bytes read the same.
TEST(FileCopy, SparseFilesKeepTheirHoles) {
    TempFolder tmp;
    constexpr off_t kMiB = 1 << 20;
    // The first layout holds 104096 bytes of data in 16 MiB. In the second, data starts at 12 MiB
    // - 5000 and stops exactly at the end of the file, so no hole follows it.
    const struct {
        const char* name;
        off_t size;
        std::vector<std::pair<off_t, std::size_t>> data;  // offset, length
    } layouts[] = {
        {"data, holes between and at the end", 16 * kMiB, {{0, 4096}, {5 * kMiB, 100000}}},
        {"a hole first, data at the end", 12 * kMiB, {{12 * kMiB - 5000, 5000}}},
        {"nothing but a hole", 8 * kMiB, {}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const fs::path from = tmp / "sparse", to = tmp / "copy/sparse";
        // The open below does not truncate, so without this the data of the layout before would
        // stay inside the new file's holes.
        fs::remove(from);
        fs::remove_all(tmp / "copy");
        fs::create_directories(tmp / "copy");
        const int fd = open(from.c_str(), O_WRONLY | O_CREAT, 0640);
        ASSERT_EQ(ftruncate(fd, layout.size), 0);
        for (const auto& [offset, length] : layout.data) {
            const std::string bytes = RandomBytes(length);
            ASSERT_EQ(pwrite(fd, bytes.data(), length, offset), static_cast<ssize_t>(length));
        }
        close(fd);

        const Error error = CopyFileInto(from, tmp / "copy");
        ASSERT_FALSE(error) << ErrorText(error);
        struct stat source, copy;
        ASSERT_EQ(stat(from.c_str(), &source), 0);
        ASSERT_EQ(stat(to.c_str(), &copy), 0);
        EXPECT_EQ(copy.st_size, source.st_size);
        // st_blocks counts allocated 512-byte units, not the length. Writing out the zeros of the
        // 8 MiB hole could take 16384 of them where the source has next to none.
        EXPECT_LE(copy.st_blocks, source.st_blocks);
        EXPECT_TRUE(ReadFile(to) == ReadFile(from));
    }
}

// Files whose reported size is not what can be read, as for a file that
// grows or shrinks while it is copied: a failure that says so, the earlier
// file intact, never a copy cut to the size first seen.
TEST(FileCopy, ASourceThatChangesSizeIsAFailure) {
    TempFolder tmp;
    // Kernel files that report a size other than their content's: no size
    // but text to read, and a whole page of which a few bytes can be read.
    const struct {
        const char* name;
        fs::path source;
    } cases[] = {
        {"grows beyond its size", "/proc/self/status"},
        {"ends before its size", "/sys/kernel/uevent_seqnum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat st;
        if (stat(c.source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            ADD_FAILURE() << c.source << " is not here to read";
            continue;
        }
        const fs::path target = tmp.path() / c.source.filename();
        WriteFile(target, "earlier");
        // Both directions give the same reason. A copy that trusted the size of /proc/self/status,
        // which is 0, would leave an empty file and report success.
        EXPECT_EQ(CopyFileInto(c.source, tmp.path()),
                  Error::Own(Error::Operation::Write, Error::Reason::ChangedSize));
        EXPECT_EQ(ReadFile(target), "earlier");
        EXPECT_FALSE(HasTemporaryFiles(tmp.path()));
    }
}
