#include "app/failure_report.h"

#include "gui_harness.h"

namespace {
CopyFailures Failures(int count, const char* prefix) {
    CopyFailures failures;
    for (int i = 0; i < count; ++i) {
        failures.push_back({wxString::Format("%s%d", prefix, i), wxString::Format("reason %d", i)});
    }
    return failures;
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
                  c.expected);
    }
}

TEST(FailureReport, MenuEntriesThatCouldNotBeWrittenFollowTheFiles) {
    EXPECT_EQ(DescribeInstallFailures({}, Failures(1, "/m/e")).utf8_string(),
              "1 menu entry could not be written:\n/m/e0: reason 0");
    EXPECT_EQ(DescribeInstallFailures(Failures(1, "/d/f"), Failures(2, "/m/e")).utf8_string(),
              "1 file could not be copied:\n/d/f0: reason 0\n\n"
              "2 menu entries could not be written:\n/m/e0: reason 0\n/m/e1: reason 1");
}
