#include "app/failure_report.h"

#include "gui_harness.h"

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
        CopyFailures failures;
        for (int i = 0; i < c.failures; ++i) {
            failures.push_back({wxString::Format("/d/f%d", i), wxString::Format("reason %d", i)});
        }
        EXPECT_EQ(DescribeCopyFailures(failures).utf8_string(), c.expected);
    }
}
