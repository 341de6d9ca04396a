// The texts the user reads for each failure; built into the Linux and the
// Windows tests.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "fixtures.h"
#include "platform/folders.h"

using namespace test_fixtures;

// Each reason of our own reads differently, says the same whatever was being
// done, and is a text the translators get (so it reaches the person in
// their language).
TEST(ErrorText, OurOwnReasonsAreDistinctAndTranslatable) {
    std::ifstream in(fs::u8path(OSTREL_TEST_DATA) / ".." / ".." / "po" / "ostrel.pot");
    const std::string catalogue((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
    ASSERT_FALSE(catalogue.empty());

    std::set<wxString> texts;
    using Reason = Error::Reason;
    for (const Reason why : {Reason::NotRegularFile, Reason::ChangedSize, Reason::SameNameWritten,
                             Reason::NoMenuFolder}) {
        const wxString text = ErrorText(Error::Own(Error::Operation::Open, why));
        SCOPED_TRACE(text.utf8_string());
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(ErrorText(Error::Own(Error::Operation::Place, why)), text);
        EXPECT_NE(catalogue.find("msgid \"" + text.utf8_string() + "\""), std::string::npos);
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 4u);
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
