// One installation is one transaction on Windows too: stopped, out of
// space, cancelled after a read error or killed during its commit, it
// leaves the destination as it was (or, past its commit point, as the new
// version). The RealFaults tests need a small disk and a medium whose reads
// fail, which with_faulty_drives.sh mounts; without them they skip.

#include <cstdlib>
#include <map>

#include "install/ostrel_copier.h"
#include "system/temporary_name.h"
#include "windows_fixtures.h"

using namespace windows_test;

namespace {

using Files = std::map<std::string, std::string>;  // relative path -> content

void Write(const fs::path& root, const Files& files) {
    for (const auto& [path, content] : files) WriteFile(root / Utf8(path.c_str()), content);
}

// What a person could tell apart: every entry's content, attributes and
// modification time, the root's own included.
struct Entry {
    std::string content;
    DWORD attributes = 0;
    std::uint64_t written = 0;
    bool operator==(const Entry& o) const {
        return content == o.content && attributes == o.attributes && written == o.written;
    }
};
using Snapshot = std::map<std::string, Entry>;

Entry EntryOf(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    Entry entry;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return entry;
    entry.attributes = data.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
    entry.written = static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                    data.ftLastWriteTime.dwLowDateTime;
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) entry.content = ReadFile(path);
    return entry;
}

Snapshot Take(const fs::path& root) {
    Snapshot snapshot;
    for (const std::string& relative : TreeOf(root)) {
        snapshot[relative] = EntryOf(root / fs::u8path(relative));
    }
    snapshot["."] = EntryOf(root);
    return snapshot;
}

std::string Describe(const Snapshot& snapshot) {
    std::string text;
    for (const auto& [path, entry] : snapshot) {
        text += path + " attributes " + std::to_string(entry.attributes) + " written " +
                std::to_string(entry.written) + " " + std::to_string(entry.content.size()) +
                " bytes\n";
    }
    return text;
}

std::set<std::string> Leftovers(const fs::path& root) {
    std::set<std::string> found;
    for (const std::string& entry : TreeOf(root)) {
        std::string name = entry;
        if (!name.empty() && name.back() == '/') name.pop_back();
        if (fs::u8path(name).filename().u8string().rfind(".ostrel-", 0) == 0) found.insert(entry);
    }
    return found;
}

void SetWritten(const fs::path& path, std::uint64_t ticks) {
    const HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path.u8string();
    const FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(handle, nullptr, nullptr, &time));
    CloseHandle(handle);
}

// An earlier version in `dest`: files the new one replaces (one read-only,
// as an earlier version installed from a CD left it), one it does not have,
// a hidden one and a folder of its own, with old times.
void EarlierVersion(const fs::path& dest) {
    Write(dest, {{"bin/program.exe", "earlier program"},
                 {"data/a", "earlier a"},
                 {"data/kept only", "not on the new medium"},
                 {"notes/readme", "earlier readme"}});
    ASSERT_TRUE(SetFileAttributesW((dest / "data/a").c_str(), FILE_ATTRIBUTE_HIDDEN));
    constexpr std::uint64_t kYear2001 = 0x01C0'7000'0000'0000ull;
    for (const char* path : {"bin/program.exe", "data/a", "bin", "data", "notes", ""}) {
        SetWritten(dest / path, kYear2001);
    }
    ASSERT_TRUE(SetFileAttributesW((dest / "bin/program.exe").c_str(), FILE_ATTRIBUTE_READONLY));
}

// A new version: files that replace, new files in a folder that is there
// and in folders that are not.
Files NewVersion() {
    return {{"bin/program.exe", "new program"},
            {"data/a", "new a"},
            {"data/new/deep/b", "new b"},
            {"fresh/c", "new c"},
            {"top", "new top"}};
}

// Asks to stop from its first chance on.
class StoppingObserver : public RecordingObserver {
  public:
    bool StopRequested() override { return true; }
};

// Gives the answers in turn to the read failures it is asked about, and
// records the files.
class AnsweringObserver : public RecordingObserver {
  public:
    explicit AnsweringObserver(std::vector<ReadAnswer> answers) : m_answers(std::move(answers)) {}
    std::vector<std::pair<wxString, Error>> asked;

    ReadAnswer OnReadFailure(const wxString& path, const Error& error) override {
        asked.emplace_back(path, error);
        return asked.size() <= m_answers.size() ? m_answers[asked.size() - 1] : ReadAnswer::Cancel;
    }

  private:
    std::vector<ReadAnswer> m_answers;
};

// A folder the faults' script mounted, named by `variable`; empty when it
// could not mount it.
fs::path Mounted(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? fs::u8path(value) : fs::path();
}

}  // namespace

// A stop puts back what was there: the earlier version with its attributes
// and times, or nothing where nothing was, not even the levels made above
// it; the folder above keeps its time.
TEST(Transaction, AStoppedInstallationLeavesTheDestinationAsItWas) {
    const struct {
        bool earlier;
        const char* dest;
        const char* what;
    } cases[] = {{true, "disk/App", "over an earlier version"},
                 {false, "disk/App", "nothing there before"},
                 {false, "disk/new/deeper/App", "levels above missing"}};
    for (const auto& c : cases) {
        const bool earlier = c.earlier;
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const fs::path src = tmp / "src", dest = tmp / c.dest;
        Write(src, NewVersion());
        fs::create_directories(tmp / "disk");
        if (earlier) EarlierVersion(dest);
        SetWritten(tmp / "disk", 0x01C0'7000'0000'0000ull);
        const Snapshot before = Take(tmp / "disk");

        StoppingObserver observer;
        CopyFailures failures;
        EXPECT_EQ(OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures),
                  InstallOutcome::Cancelled);
        const Snapshot after = Take(tmp / "disk");
        EXPECT_TRUE(after == before) << "before:\n"
                                     << Describe(before) << "after:\n"
                                     << Describe(after);
        EXPECT_TRUE(Leftovers(tmp / "disk").empty());
    }
}

// Over an earlier version the new one arrives whole, beside what only the
// earlier one had; a new installation folder arrives visible.
TEST(Transaction, ACommittedInstallationIsTheNewVersionWhole) {
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier version" : "nothing there before");
        TempFolder tmp;
        const fs::path src = tmp / "src", dest = tmp / "App";
        Write(src, NewVersion());
        if (earlier) EarlierVersion(dest);
        RecordingObserver observer;
        CopyFailures failures;
        EXPECT_EQ(OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures),
                  InstallOutcome::Installed);
        EXPECT_TRUE(failures.empty());
        for (const auto& [path, content] : NewVersion()) {
            EXPECT_EQ(ReadFile(dest / path), content) << path;
        }
        EXPECT_EQ(fs::exists(dest / "data/kept only"), earlier);
        // The earlier read-only file is replaced by one the person may change.
        EXPECT_EQ(EntryOf(dest / "bin/program.exe").attributes & FILE_ATTRIBUTE_READONLY, 0u);
        EXPECT_EQ(EntryOf(dest).attributes, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
        EXPECT_TRUE(Leftovers(tmp.path()).empty());
    }
}

// A commit killed after its journal was on the device, with one name given:
// the next installation into the place gives the others, removes the
// journal and sweeps the temporaries no journal names. A journal the device
// did not get whole is not followed: the earlier files stay.
TEST(Transaction, TheNextInstallationCompletesAnInterruptedCommit) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole journal" : "journal cut short");
        TempFolder tmp;
        const fs::path dest = tmp / "App";
        Write(dest, {{"a", "earlier a"}, {"b", "new b"}, {"sub/c", "earlier c"}});
        const std::wstring ta = TemporaryName(), tb = TemporaryName(), tc = TemporaryName(),
                           tf = TemporaryName(), stale = TemporaryName();
        WriteFile(dest / ta, "new a");
        WriteFile(dest / "sub" / tc, "new c");
        WriteFile(dest / tf / "inner", "new inner");
        WriteFile(dest / "sub" / stale, "left by a copy killed before its commit");
        // The journal's record: folder, temporary and name, each ended by a
        // null character (a folder's name ends with a separator); three
        // empty fields end it.
        std::wstring journal;
        for (const std::wstring& field :
             {std::wstring(), ta, std::wstring(L"a"), std::wstring(), tb, std::wstring(L"b"),
              std::wstring(L"sub\\"), tc, std::wstring(L"c"), std::wstring(), tf,
              std::wstring(L"fresh\\")}) {
            journal += field;
            journal += L'\0';
        }
        if (whole) journal.append(3, L'\0');
        WriteFile(dest / ".ostrel-commit",
                  std::string(reinterpret_cast<const char*>(journal.data()), journal.size() * 2));

        TreeCopy next(WxFolder(tmp / "src"), WxFolder(dest));
        ASSERT_FALSE(next.MakeFolder(NativeStringView()));
        ASSERT_FALSE(next.MakeFolder(L"sub\\"));
        next.Rollback();

        if (whole) {
            EXPECT_EQ(TreeOf(dest),
                      (std::set<std::string>{"a", "b", "fresh/", "fresh/inner", "sub/", "sub/c"}));
            EXPECT_EQ(ReadFile(dest / "a"), "new a");
            EXPECT_EQ(ReadFile(dest / "sub/c"), "new c");
            EXPECT_EQ(ReadFile(dest / "fresh/inner"), "new inner");
        } else {
            EXPECT_EQ(TreeOf(dest), (std::set<std::string>{"a", "b", "sub/", "sub/c"}));
            EXPECT_EQ(ReadFile(dest / "a"), "earlier a");
            EXPECT_EQ(ReadFile(dest / "sub/c"), "earlier c");
        }
        EXPECT_EQ(ReadFile(dest / "b"), "new b");
    }
}

// A second installer started into the same place, while the first runs,
// sweeps nothing of the first's, which then commits whole; alone, an
// installer sweeps what a killed one left, in every folder below.
TEST(Transaction, ASecondInstallerLeavesTheFirstOnesTemporaries) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"both into a folder that was there", "dest", "dest"},
        {"two new folders side by side", "dest/One", "dest/Two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder tmp;
        WriteFile(tmp / "src/d/f", "new f");
        WriteFile(tmp / "dest/d/f", "earlier f");
        const fs::path stale = tmp / "dest" / TemporaryName();
        WriteFile(stale, "left by a killed copy");
        // Into the folder itself, every folder below is swept too.
        const bool into = std::string(c.first) == "dest";
        const fs::path staleBelow = tmp / "dest/other/deeper" / TemporaryName();
        if (into) WriteFile(staleBelow, "left by a killed copy");

        TreeCopy first(WxFolder(tmp / "src"), WxFolder(tmp / c.first));
        ASSERT_FALSE(first.MakeFolder(NativeStringView()));
        ASSERT_FALSE(first.MakeFolder(L"d\\"));
        EXPECT_FALSE(fs::exists(stale));
        EXPECT_FALSE(fs::exists(staleBelow));
        {
            FolderCopy folder(first, L"d\\");
            ASSERT_FALSE(folder.Copy(L"f"));
        }
        {
            TreeCopy second(WxFolder(tmp / "src"), WxFolder(tmp / c.second));
            ASSERT_FALSE(second.MakeFolder(NativeStringView()));
            ASSERT_FALSE(second.MakeFolder(L"d\\"));
            second.Rollback();
        }
        std::vector<std::pair<NativeString, Error>> unnamed;
        EXPECT_FALSE(first.Commit(unnamed));
        EXPECT_TRUE(unnamed.empty());
        EXPECT_EQ(ReadFile(tmp / c.first / "d/f"), "new f");
        EXPECT_TRUE(Leftovers(tmp.path()).empty());
    }
}

// A disk that fills up mid-copy: the installation stops and leaves the
// destination as it was.
TEST(RealFaults, AFullDiskLeavesTheDestinationAsItWas) {
    const fs::path small = Mounted("OSTREL_SMALL_DISK");
    if (small.empty()) GTEST_SKIP() << "no small disk: run through with_faulty_drives.sh as root";
    int n = 0;
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier version" : "nothing there before");
        TempFolder tmp;
        const fs::path src = tmp / "src", disk = small / ("case " + std::to_string(n++));
        const fs::path dest = disk / "App";
        Files medium = NewVersion();
        medium["data/z large"] = std::string(3 << 20, 'z');
        Write(src, medium);
        fs::create_directories(disk);
        if (earlier) EarlierVersion(dest);
        SetWritten(disk, 0x01C0'7000'0000'0000ull);
        const Snapshot before = Take(disk);

        RecordingObserver observer;
        CopyFailures failures;
        EXPECT_EQ(OstrelCopier::CopyFiles(WxFolder(src), WxFolder(dest), observer, failures),
                  InstallOutcome::NoSpace);
        const Snapshot after = Take(disk);
        EXPECT_TRUE(after == before) << "before:\n"
                                     << Describe(before) << "after:\n"
                                     << Describe(after);
        EXPECT_TRUE(Leftovers(disk).empty());
        std::error_code ignored;
        fs::remove_all(disk, ignored);
    }
}

// A file of the medium that cannot be read is asked about, with the file
// and a read failure: Try Again reads it afresh, Skip File leaves it out,
// Cancel Installation puts the earlier version back.
TEST(RealFaults, AnUnreadableFileIsAskedAbout) {
    const fs::path real = Mounted("OSTREL_FAILING_REAL"), medium = Mounted("OSTREL_FAILING_MEDIUM"),
                   control = Mounted("OSTREL_FAILING_CONTROL");
    if (medium.empty()) GTEST_SKIP() << "no failing medium: run through with_faulty_drives.sh";
    struct Case {
        const char* name;
        const char* rule;
        std::vector<ReadAnswer> answers;
        InstallOutcome outcome;
        std::size_t asked;
    };
    const Case cases[] = {
        {"twice, then readable",
         "2",
         {ReadAnswer::TryAgain, ReadAnswer::TryAgain},
         InstallOutcome::Installed,
         2},
        {"never readable, skipped", "\"always\"", {ReadAnswer::Skip}, InstallOutcome::Installed, 1},
        {"never readable, cancelled",
         "\"always\"",
         {ReadAnswer::Cancel},
         InstallOutcome::Cancelled,
         1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "case " + std::to_string(n++);
        Write(real / folder, NewVersion());
        std::ofstream(control, std::ios::trunc)
            << "{\"" << folder << "/data/a\": " << c.rule << "}";
        TempFolder tmp;
        const fs::path dest = tmp / "App";
        EarlierVersion(dest);
        const Snapshot before = Take(tmp.path());

        AnsweringObserver observer(c.answers);
        CopyFailures failures;
        EXPECT_EQ(
            OstrelCopier::CopyFiles(WxFolder(medium / folder), WxFolder(dest), observer, failures),
            c.outcome);
        ASSERT_EQ(observer.asked.size(), c.asked);
        for (const auto& [path, error] : observer.asked) {
            EXPECT_EQ(path, Wx(medium / folder / "data\\a"));
            EXPECT_EQ(error.During(), Error::Operation::Read) << ErrorText(error);
        }
        if (c.outcome == InstallOutcome::Cancelled) {
            EXPECT_TRUE(Take(tmp.path()) == before);
        } else {
            EXPECT_EQ(ReadFile(dest / "data/a"),
                      c.answers.back() == ReadAnswer::Skip ? "earlier a" : "new a");
            EXPECT_EQ(ReadFile(dest / "top"), "new top");
            EXPECT_EQ(failures.size(), c.answers.back() == ReadAnswer::Skip ? 1u : 0u);
        }
        EXPECT_TRUE(Leftovers(tmp.path()).empty());
    }
    std::ofstream(control, std::ios::trunc) << "{}";
}
