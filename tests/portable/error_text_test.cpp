// The texts the user reads for each failure; built into the Linux and the
// Windows tests.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "platform/folders.h"

using namespace test_fixtures;

TEST(ErrorText, OurOwnReasonsReadAsTheUserSeesThem) {
    using Reason = Error::Reason;
    const struct {
        Reason why;
        const char* text;
    } cases[] = {
        {Reason::NotRegularFile, "Not a regular file"},
        {Reason::ChangedSize, "The file changed size while it was copied"},
        {Reason::SameNameWritten, "another file of the medium has the same name here"},
        {Reason::NoMenuFolder, "the menu folder cannot be found"},
    };
    for (const auto& c : cases) {
        // What was being done is kept, and never changes the text.
        for (const auto during : {Error::Operation::Open, Error::Operation::Place}) {
            const Error error = Error::Own(during, c.why);
            EXPECT_TRUE(error);
            EXPECT_EQ(error.During(), during);
            EXPECT_EQ(ErrorText(error), c.text);
        }
    }
    EXPECT_FALSE(Error());
    EXPECT_EQ(ErrorText(Error()), "");
}

TEST(ErrorText, TheSystemsReasonsInItsOwnWords) {
    TempFolder tmp;
    const Error missing = MakeFolder(Wx(tmp / "missing") + "/x");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing.Why(), Error::Reason::System);
    EXPECT_EQ(missing.During(), Error::Operation::MakeFolder);
    EXPECT_NE(missing.Code(), 0);
    const wxString text = ErrorText(missing);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(ErrorText(Error::System(Error::Operation::Open, missing.Code())), text);

    const Error exists = MakeFolder(Wx(tmp.path()));
    ASSERT_TRUE(exists);
    EXPECT_NE(exists, missing);
    EXPECT_NE(ErrorText(exists), text);
}
