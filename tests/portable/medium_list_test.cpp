// The medium's list of files (SHA256SUMS): its form as sha256sum writes and
// reads it, the system library's digest, and the copy that checks each
// listed file as it copies it. Built into the Linux and the Windows tests.

#include "install/medium_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "install/medium_list_verdict.h"
#include "install/ostrel_copier.h"
#include "platform/sha256.h"

using namespace test_fixtures;

namespace {

// The digest of no bytes at all; the parse rows borrow it as a well-formed digest for whatever
// they list.
const std::string kEmpty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// Writes lower-case digits, the high half of each byte first: 0xe3 gives `e` from 0xe3 >> 4 = 14
// and `3` from 0xe3 & 15 = 3. The bytes are taken as unsigned, so the shift cannot give a negative
// index.
std::string Hex(const Sha256Digest& digest) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

Sha256Digest DigestOf(const std::string& bytes) {
    Sha256 hash;
    hash.Add(bytes.data(), bytes.size());
    return hash.Finish();
}

// One text and what the parser makes of it. Lines count from 1, and a line can stand in both
// lists: a path listed twice is read as an entry again and also reported as broken.
struct ParseCase {
    const char* name;
    std::string text;
    std::vector<std::string> paths;   // the entries read, in order
    std::vector<std::size_t> broken;  // the malformed lines' numbers
};

}  // namespace

TEST(MediumList, ReadsWhatSha256sumWritesAndNamesEveryOtherLine) {
    const std::string d = kEmpty;
    const std::vector<ParseCase> cases = {
        {"text and binary marks", d + "  a.txt\n" + d + " *bin/b\n", {"a.txt", "bin/b"}, {}},
        {"no final line end", d + "  a", {"a"}, {}},
        {"CR LF line ends", d + "  a\r\n" + d + "  b\r\n", {"a", "b"}, {}},
        {"upper-case digits",
         "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855  a",
         {"a"},
         {}},
        {"spaces kept in names", d + "  two  spaces .txt\n", {"two  spaces .txt"}, {}},
        {"leading ./ as find writes it", d + "  ./data/a\n", {"data/a"}, {}},
        {"comments and blank lines", "# made by hand\n\n" + d + "  a\n\n", {"a"}, {}},
        {"escaped names",
         "\\" + d + "  back\\\\slash\n\\" + d + "  new\\nline\\r\n",
         {"back\\slash", "new\nline\r"},
         {}},
        {"unknown escape", "\\" + d + "  a\\tb\n", {}, {1}},
        {"backslash unescaped", d + "  a\\b\n", {"a\\b"}, {}},
        {"one space only", d + " a\n", {}, {1}},
        {"short digest", d.substr(2) + "  a\n", {}, {1}},
        {"not hex", "g" + d.substr(1) + "  a\n", {}, {1}},
        {"no name", d + "  \n", {}, {1}},
        {"absolute", d + "  /etc/passwd\n", {}, {1}},
        {"dot dot", d + "  a/../../b\n" + d + "  ../b\n", {}, {1, 2}},
        {"empty level", d + "  a//b\n" + d + "  a/\n", {}, {1, 2}},
        {"the list itself", d + "  SHA256SUMS\n", {}, {1}},
        {"listed twice", d + "  a\n" + d + "  ./a\n", {"a", "a"}, {2}},
        {"other formats", "SHA256 (a) = " + d + "\n" + d + "\ta\n", {}, {1, 2}},
        {"line numbers count comments", "#\n" + d + "  a\nbad\n", {"a"}, {3}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MediumList list = ParseMediumList(c.text);
        std::vector<std::string> paths;
        for (const MediumList::Entry& entry : list.entries) {
            paths.push_back(entry.path);
            // Every row uses the same digest, so the upper-case one has to come out equal too:
            // digits are read by value, not kept as text.
            EXPECT_EQ(Hex(entry.digest), d);
        }
        EXPECT_EQ(paths, c.paths);
        std::vector<std::size_t> broken;
        for (const MediumList::Malformed& line : list.malformed) broken.push_back(line.line);
        EXPECT_EQ(broken, c.broken);
    }
}

// Checks the written form first, then parses it again. A backslash in the name puts one before the
// digest and is itself doubled. The loop adds a line feed, a carriage return and a non-ASCII
// letter, and each name must come back unchanged as the only entry.
TEST(MediumList, WritesLinesAsSha256sumDoesAndReadsThemBack) {
    const Sha256Digest digest = DigestOf("");
    EXPECT_EQ(MediumListLine(digest, "data/a b.txt"), kEmpty + "  data/a b.txt\n");
    EXPECT_EQ(MediumListLine(digest, "a\\b"), "\\" + kEmpty + "  a\\\\b\n");
    for (const std::string path : {"plain", "a\\b", "line\nfeed", "carriage\rreturn", "naïve"}) {
        const MediumList list = ParseMediumList(MediumListLine(digest, path));
        ASSERT_EQ(list.entries.size(), 1u) << path;
        EXPECT_EQ(list.entries[0].path, path);
        EXPECT_TRUE(list.malformed.empty());
    }
}

TEST(Sha256, TheSystemLibraryGivesTheStandardDigests) {
    EXPECT_EQ(Hex(DigestOf("")), kEmpty);
    EXPECT_EQ(Hex(DigestOf("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Pieces and zeros add up to the whole; Finish starts afresh.
    Sha256 hash;
    hash.Add("a", 1);
    // Zeros are given by count alone, yet must weigh the same as the 100,000 real ones in the
    // string below.
    hash.AddZeros(100000);
    hash.Add("b", 1);
    EXPECT_EQ(hash.Finish(), DigestOf("a" + std::string(100000, '\0') + "b"));
    // No reset in between: bytes left from the first digest would make this one differ from that
    // of abc.
    hash.Add("abc", 3);
    EXPECT_EQ(hash.Finish(), DigestOf("abc"));

    TempFolder tmp;
    const std::string big(3 << 20, 'x');
    WriteFile(tmp / "big", big);
    Sha256Digest read{};
    // The result is false when the file was read and true on failure, as for the missing file
    // below.
    EXPECT_FALSE(DigestFile(Wx(tmp / "big"), read));
    EXPECT_EQ(read, DigestOf(big));
    EXPECT_TRUE(DigestFile(Wx(tmp / "missing"), read));
}

namespace {
// Answers every read failure with Skip, and keeps what it was asked.
class AskedObserver : public RecordingObserver {
  public:
    std::vector<std::pair<wxString, Error>> asked;
    ReadAnswer OnReadFailure(const wxString& path, const Error& error) override {
        asked.emplace_back(path, error);
        return ReadAnswer::Skip;
    }
};
}  // namespace

// Every file is checked as it is copied, a sparse one's holes included;
// one whose content differs is asked about as damaged and left out.
TEST(MediumList, TheCopyChecksEveryListedFile) {
    TempFolder tmp;
    fs::create_directories(tmp / "medium/data");
    fs::create_directories(tmp / "target");
    WriteFile(tmp / "medium/a.txt", "alpha");
    WriteFile(tmp / "medium/data/b.txt", "beta");
    WriteFile(tmp / "medium/unlisted", "not in the list");
    {
        // Seeking 5 MiB ahead before writing leaves a gap that reads as zeros: 5,242,880 of them
        // and then `end`. The block closes the stream, so the content is written out before it is
        // read back below.
        std::ofstream sparse(tmp / "medium/data/sparse", std::ios::binary);
        sparse.seekp(5 << 20);
        sparse << "end";
    }
    const std::string sparse = ReadFile(tmp / "medium/data/sparse");
    // One line carries the digest of other content, and `unlisted` has no line at all, which does
    // not keep it from being copied.
    const std::string list = MediumListLine(DigestOf("alpha"), "a.txt") +
                             MediumListLine(DigestOf("not beta"), "data/b.txt") +
                             MediumListLine(DigestOf(sparse), "data/sparse");
    WriteFile(tmp / "medium/SHA256SUMS", list);

    // Complete although b.txt does not match its digest: the verdict does not depend on content,
    // which is compared during the copy.
    const MediumListVerdict verdict = JudgeMediumList(WxFolder(tmp / "medium"));
    ASSERT_EQ(verdict.state, MediumListVerdict::State::Complete);
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        // Emptied for each run, so the tree checked below is the work of one copy.
        fs::remove_all(tmp / "target");
        fs::create_directories(tmp / "target");
        AskedObserver observer;
        CopyFailures failures;
        // The copy borrows the list, which `verdict` still holds. A skipped file does not keep the
        // outcome from being Installed.
        EXPECT_EQ(OstrelCopier::CopyFiles(WxFolder(tmp / "medium"), WxFolder(tmp / "target"),
                                          observer, failures, workers, verdict.list.get()),
                  InstallOutcome::Installed);
        ASSERT_EQ(observer.asked.size(), 1u);
        EXPECT_EQ(observer.asked[0].first, Wx(tmp / "medium" / "data" / "b.txt"));
        EXPECT_EQ(observer.asked[0].second.Why(), Error::Reason::Damaged);
        // Named where the person can find it: on the medium.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].path, Wx(tmp / "medium" / "data" / "b.txt"));
        // data/ is there without b.txt, and the list itself is copied along with the file it does
        // not name.
        EXPECT_EQ(TreeOf(tmp / "target"), (std::set<std::string>{"SHA256SUMS", "a.txt", "data/",
                                                                 "data/sparse", "unlisted"}));
        EXPECT_EQ(ReadFile(tmp / "target/data/sparse"), sparse);
    }
}

TEST(MediumList, FinishTellsAMediumThatIsNotWhole) {
    TempFolder tmp;
    fs::create_directories(tmp / "medium");
    // An empty file, so the digest of no bytes in the lists below is its true one.
    WriteFile(tmp / "medium/a", "");
    const wxString medium = WxFolder(tmp / "medium");
    EXPECT_EQ(JudgeMediumList(medium).state, MediumListVerdict::State::NoList);

    WriteFile(tmp / "medium/SHA256SUMS", kEmpty + "  a\n" + kEmpty + "  gone/b\n");
    MediumListVerdict verdict = JudgeMediumList(medium);
    EXPECT_EQ(verdict.state, MediumListVerdict::State::Incomplete);
    EXPECT_EQ(verdict.missing, (std::vector<wxString>{Wx(fs::path("gone") / "b")}));
    // An incomplete medium yields no list, so the state has to be looked at before the list is
    // used.
    EXPECT_FALSE(verdict.list);

    // The first line is good and its file exists; one unreadable line is enough for Malformed, and
    // its number is kept.
    WriteFile(tmp / "medium/SHA256SUMS", kEmpty + "  a\nnonsense\n");
    verdict = JudgeMediumList(medium);
    EXPECT_EQ(verdict.state, MediumListVerdict::State::Malformed);
    EXPECT_EQ(verdict.malformedLines, (std::vector<std::size_t>{2}));
}
