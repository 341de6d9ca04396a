#include "app/failure_report.h"

#include <cerrno>
#include <cstring>

#include "gui_harness.h"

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

TEST(FailureReport, CountsAllAndNamesTheFirstFiveWithReasons) {
    struct Case {
        int failures;
        std::string expected;
    };
    const Case cases[] = {
        {1, "1 file could not be copied:\n/d/f0: reason 0"},
        {5,
         "5 files could not be copied:\n/d/f0: reason 0\n/d/f1: reason 1\n/d/f2: reason 2\n"
         "/d/f3: reason 3\n/d/f4: reason 4"},
        {7,
         "7 files could not be copied:\n/d/f0: reason 0\n/d/f1: reason 1\n/d/f2: reason 2\n"
         "/d/f3: reason 3\n/d/f4: reason 4\nand 2 more."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DescribeInstallFailures(Failures(c.failures, "/d/f"), {}).utf8_string(),
                  Reasons(c.expected));
    }
}

TEST(FailureReport, MenuEntriesThatCouldNotBeWrittenFollowTheFiles) {
    EXPECT_EQ(DescribeInstallFailures({}, Failures(1, "/m/e")).utf8_string(),
              Reasons("1 menu entry could not be written:\n/m/e0: reason 0"));
    EXPECT_EQ(DescribeInstallFailures(Failures(1, "/d/f"), Failures(2, "/m/e")).utf8_string(),
              Reasons("1 file could not be copied:\n/d/f0: reason 0\n\n"
                      "2 menu entries could not be written:\n/m/e0: reason 0\n/m/e1: reason 1"));
}
