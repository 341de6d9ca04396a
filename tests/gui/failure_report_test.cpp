#include "app/failure_report.h"

#include <cerrno>
#include <cstring>

#include "gui_harness.h"
#include "pages/message_box.h"

namespace {
// Failure i is error number i + 1, so that each names its own reason.
CopyFailures Failures(int count, const char* prefix) {
    CopyFailures failures;
    for (int i = 0; i < count; ++i) {
        failures.push_back(
            {wxString::Format("%s%d", prefix, i), Error::System(Error::Operation::Open, i + 1)});
    }
    return failures;
}

// The texts the box shows for those errors: "<path>: <the system's text>".
std::string Reasons(std::string text) {
    for (int i = 0; i < 9; ++i) {
        const std::string mark = "reason " + std::to_string(i);
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
            text.replace(at, mark.size(), std::strerror(i + 1));
        }
    }
    return text;
}
}  // namespace

// The first five in the text; with more, every one in the details.
TEST(FailureReport, CountsAllNamesTheFirstFiveAndDetailsTheWhole) {
    struct Case {
        int failures;
        std::string text;
        std::string details;
    };
    const std::string five =
        "/d/f0: reason 0\n/d/f1: reason 1\n/d/f2: reason 2\n/d/f3: reason 3\n/d/f4: reason 4";
    const Case cases[] = {
        {1, "1 file could not be copied:\n/d/f0: reason 0", ""},
        {5, "5 files could not be copied:\n" + five, ""},
        {6, "6 files could not be copied:\n" + five + "\nand 1 more, listed in the details.",
         "6 files could not be copied:\n" + five + "\n/d/f5: reason 5"},
        {8, "8 files could not be copied:\n" + five + "\nand 3 more, listed in the details.",
         "8 files could not be copied:\n" + five +
             "\n/d/f5: reason 5\n/d/f6: reason 6\n/d/f7: reason 7"},
    };
    for (const Case& c : cases) {
        const FailureReport report = DescribeInstallFailures(Failures(c.failures, "/d/f"), {});
        EXPECT_EQ(report.text.utf8_string(), Reasons(c.text));
        EXPECT_EQ(report.details.utf8_string(), Reasons(c.details));
    }
}

// A file the medium would not give says so, by its path on the medium.
TEST(FailureReport, SaysWhatTheMediumDid) {
    const CopyFailures failures = {
        {"/media/cdrom/data/a", Error::System(Error::Operation::Read, EIO)},
        {"/media/cdrom/data/b", Error::Own(Error::Operation::Read, Error::Reason::Damaged)},
        {"/home/me/App/c", Error::System(Error::Operation::Place, EACCES)},
    };
    EXPECT_EQ(DescribeInstallFailures(failures, {}).text.utf8_string(),
              "3 files could not be copied:\n"
              "/media/cdrom/data/a: cannot be read (" +
                  std::string(std::strerror(EIO)) +
                  ")\n"
                  "/media/cdrom/data/b: damaged, its content differs from the medium's list "
                  "(SHA256SUMS)\n"
                  "/home/me/App/c: " +
                  std::strerror(EACCES));
}

// The box itself: the list closed under its text, and opened, it scrolls
// within the screen however long it is.
TEST(FailureReport, TheBoxHoldsTheWholeListInItsDetails) {
    // Many files, and files of long paths: the box wraps them, as the
    // system's boxes do.
    const std::string deep = "/media/cdrom/" + std::string(300, 'd') + "/f";
    for (const char* prefix : {"/d/f", deep.c_str()}) {
        SCOPED_TRACE(prefix);
        const FailureReport report = DescribeInstallFailures(Failures(400, prefix), {});
        wxTEST_DIALOG(
            ShowDetailedBox(report.text, report.details, "Probe Setup", wxOK | wxICON_ERROR),
            ExpectRichBox(report.text, "Probe Setup", wxOK | wxICON_ERROR, wxOK)
                .WithDetails(report.details));
    }
    // Without details, the system's own box.
    wxTEST_DIALOG(ShowDetailedBox("1 file", "", "Probe Setup", wxOK | wxICON_ERROR),
                  ExpectMessageBox("1 file", "Probe Setup", wxOK | wxICON_ERROR, wxOK));
}

TEST(FailureReport, MenuEntriesThatCouldNotBeWrittenFollowTheFiles) {
    EXPECT_EQ(DescribeInstallFailures({}, Failures(1, "/m/e")).text.utf8_string(),
              Reasons("1 menu entry could not be written:\n/m/e0: reason 0"));
    EXPECT_EQ(DescribeInstallFailures(Failures(1, "/d/f"), Failures(2, "/m/e")).text.utf8_string(),
              Reasons("1 file could not be copied:\n/d/f0: reason 0\n\n"
                      "2 menu entries could not be written:\n/m/e0: reason 0\n/m/e1: reason 1"));
}
