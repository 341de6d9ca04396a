/*
 * Builds trees of plain files, hidden names, pipes, sockets, links and locked folders, then checks
 * what a walk of them lists, skips and reports as errors. ListFiles adds names relative to its
 * folder to a FileList and returns how many it added; ListedPaths gives full paths, which Relative
 * cuts back for comparing. Tests that depend on permissions run the walk in a child process as an
 * unprivileged user, because root could read the locked folder. Their findings come back as text,
 * empty when everything held.
 */
#include "platform/file_listing.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <map>

#include "engine_fixtures.h"
#include "platform/file_copy.h"

using namespace engine_test;

namespace {

// Binding creates the socket's file, and closing the descriptor leaves it in place for the walk to
// meet.
void MakeSocket(const fs::path& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array, so the zero from the initialiser ends the text; a path must
    // fit in that length to be bound whole.
    strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    close(fd);
}

std::set<std::string> Relative(const wxArrayString& files, const wxString& folder) {
    std::set<std::string> relative;
    for (const wxString& file : files) {
        // Mid cuts by length alone, so the prefix has to be checked first.
        EXPECT_TRUE(file.StartsWith(folder)) << file;
        relative.insert(std::string(file.Mid(folder.length()).utf8_str()));
    }
    return relative;
}

}  // namespace

TEST(ListFiles, ListsOrdinaryFilesOnlyAndNeverFollowsFolderLinks) {
    TempFolder tmp;
    const fs::path src = tmp / "src";
    WriteFile(src / "a.txt", "a");
    WriteFile(src / ".hidden", "h");
    // A hidden folder is entered all the same: only a file's own leading dot leaves it out.
    WriteFile(src / ".config/settings", "s");
    WriteFile(src / "d1/d2/d3/deep.txt", "d");
    WriteFile(src / "only hidden/.x", "x");
    WriteFile(src / "café 日本/naïve.txt", "n");
    fs::create_directories(src / "empty");
    mkfifo((src / "pipe").c_str(), 0644);
    MakeSocket(src / "sock");
    fs::create_symlink(src / "nowhere", src / "dangling");
    fs::create_symlink("a.txt", src / "link to a");
    // The link's own name decides: this one is listed though its target is hidden, and ".hidden
    // link" is not though it leads to a.txt.
    fs::create_symlink(".hidden", src / "link to hidden");
    fs::create_symlink("a.txt", src / ".hidden link");
    fs::create_symlink("loop", src / "loop");
    // Two loops back to the top: followed, they would multiply the walk.
    fs::create_directory_symlink(src, src / "d1/up");
    fs::create_directory_symlink(src, src / "d1/d2/up");

    const wxString folder = WxFolder(src);
    std::vector<ListingError> errors;
    const wxArrayString files = ListedPaths(folder, &errors);

    const std::set<std::string> expected = {
        "a.txt",     ".config/settings", "d1/d2/d3/deep.txt", "café 日本/naïve.txt",
        "link to a", "link to hidden"};
    EXPECT_EQ(Relative(files, folder), expected);
    // Leaving out a pipe, a hidden name or a broken link is not an error.
    EXPECT_TRUE(errors.empty());
}

TEST(ListFiles, CountsTheFilesAndKeepsTheFolderTextAsGiven) {
    TempFolder tmp;
    WriteFile(tmp / "src/x", "x");
    WriteFile(tmp / "src/sub/y", "y");
    WriteFile(tmp / "src/.hidden", "h");
    FileList files;
    std::vector<SkippedEntry> skipped;
    ListingReport report;
    report.skipped = &skipped;
    // The odd ending must come back unchanged in the reported path, which therefore ends in
    // "/./.hidden".
    const wxString folder = Wx(tmp / "src") + "/./";
    EXPECT_EQ(ListFiles(folder, files, report), 2);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].path, folder + ".hidden");
    // The count returned covers this call alone, while the list keeps growing: 2 from the first
    // call and 1 from this make 3.
    EXPECT_EQ(ListFiles(Wx(tmp / "src/sub"), files, report), 1);
    EXPECT_EQ(files.Count(), 3u);
}

TEST(ListFiles, NamesThatAreNotUtf8RoundTrip) {
    TempFolder tmp;
    // The bytes 0xff and 0xfe never occur in UTF-8, so an ordinary conversion would lose this
    // name.
    const fs::path odd = tmp.path() / "src" / std::string("bad\xff\xfe name");
    WriteFile(odd, "odd");
    FileList files;
    ASSERT_EQ(ListFiles(WxFolder(tmp / "src"), files), 1);
    // The listed text leads back to the very same file.
    const NativeString native = ToNative(files.Text(0));
    EXPECT_EQ(native, odd.filename().native());
    fs::create_directories(tmp / "copy");
    const Error error = CopyFileInto(tmp.path() / "src" / native, tmp / "copy");
    EXPECT_FALSE(error) << ErrorText(error);
    EXPECT_EQ(ReadFile(tmp.path() / "copy" / native), "odd");
}

TEST(ListFiles, FoldersThatCannotBeReadArePassedOverAndReported) {
    TempFolder tmp;
    std::vector<ListingError> errors;
    FileList files;
    EXPECT_EQ(ListFiles(WxFolder(tmp / "missing"), files, &errors), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, WxFolder(tmp / "missing"));
    EXPECT_EQ(ErrorText(errors[0].error), wxString(strerror(ENOENT)));

    // Permissions stop only an unprivileged walker.
    chmod(tmp.path().c_str(), 0755);
    WriteFile(tmp / "src/readable/r", "r");
    WriteFile(tmp / "src/locked/l", "l");
    chmod((tmp / "src").c_str(), 0755);
    chmod((tmp / "src/readable").c_str(), 0755);
    chmod((tmp / "src/locked").c_str(), 0);
    // Expectations failing in a forked child would not reach this process, so the child returns
    // text. Without root it stays the same user, whom mode 0 stops as well.
    const std::string report = AsNobody([&] {
        std::vector<ListingError> failed;
        const wxArrayString seen = ListedPaths(WxFolder(tmp / "src"), &failed);
        std::vector<wxString> failedPaths, reasons;
        for (const ListingError& error : failed) {
            failedPaths.push_back(error.path);
            reasons.push_back(ErrorText(error.error));
        }
        return Differs("listed", std::vector<wxString>(seen.begin(), seen.end()),
                       {WxFolder(tmp / "src/readable") + "r"}) +
               Differs("unreadable", failedPaths, {WxFolder(tmp / "src/locked")}) +
               Differs("reasons", reasons, {wxString(strerror(EACCES))});
    });
    EXPECT_EQ(report, "");
}

// Every entry left out is reported once, with why; what is listed is not.
TEST(ListFiles, ReportsEachEntryLeftOutWithItsReason) {
    TempFolder tmp;
    chmod(tmp.path().c_str(), 0755);
    const fs::path src = tmp / "src";
    WriteFile(src / "kept", "k");
    WriteFile(src / ".hidden", "h");
    WriteFile(src / ".hidden folder/inside", "i");
    mkfifo((src / "pipe").c_str(), 0644);
    MakeSocket(src / "sock");
    fs::create_symlink("nowhere", src / "dangling");
    fs::create_symlink("loop", src / "loop");
    fs::create_symlink("kept", src / "link to kept");
    fs::create_symlink("kept", src / ".hidden link");
    fs::create_directories(src / "sub");
    fs::create_directory_symlink(src / ".hidden folder", src / "sub/link to folder");
    WriteFile(src / "locked/l", "l");
    chmod(src.c_str(), 0755);
    chmod((src / "sub").c_str(), 0755);
    chmod((src / ".hidden folder").c_str(), 0755);  // whatever the umask
    chmod((src / "locked").c_str(), 0);

    const std::string found = AsNobody([&] {
        FileList files;
        std::vector<SkippedEntry> skipped;
        ListingReport report;
        report.skipped = &skipped;
        ListFiles(WxFolder(src), files, report);

        std::map<std::string, int> reasons;
        std::string withError;  // entries with a system reason: only the unreadable
        for (const SkippedEntry& entry : skipped) {
            const std::string relative(entry.path.Mid(WxFolder(src).length()).utf8_str());
            // Held as int so that a difference prints as plain numbers.
            reasons[relative] = static_cast<int>(entry.reason);
            if (entry.error) withError += relative + " ";
        }
        const auto reason = [](SkipReason why) { return static_cast<int>(why); };
        // Links that lead nowhere count as NotRegularFile, like the pipe and the socket. The
        // unreadable folder is reported with its trailing separator, the link to a folder without
        // one.
        const std::map<std::string, int> expected = {
            {".hidden", reason(SkipReason::Hidden)},
            {".hidden link", reason(SkipReason::Hidden)},
            {"pipe", reason(SkipReason::NotRegularFile)},
            {"sock", reason(SkipReason::NotRegularFile)},
            {"dangling", reason(SkipReason::NotRegularFile)},
            {"loop", reason(SkipReason::NotRegularFile)},
            {"sub/link to folder", reason(SkipReason::LinkToFolder)},
            {"locked/", reason(SkipReason::Unreadable)},
        };
        std::set<std::string> listed;
        for (std::size_t i = 0; i < files.Count(); ++i) listed.insert(files.Text(i).ToStdString());
        // The file "inside" is expected under the real folder only; a walk through "sub/link to
        // folder" would add a second path to it.
        return Differs("skipped", reasons, expected) +
               Differs("with a system reason", withError, std::string("locked/ ")) +
               Differs("listed", listed,
                       std::set<std::string>{"kept", "link to kept", ".hidden folder/inside"});
    });
    EXPECT_EQ(found, "");
}
