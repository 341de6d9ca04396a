/*
 * Tests that VisibleText quotes a text and escapes line breaks, tabs, control characters, quotes
 * and backslashes, leaving other characters alone.
 */
#include "check/visible_text.h"

#include <gtest/gtest.h>

TEST(VisibleText, EdgesAndBreaksCanBeSeen) {
    const struct {
        wxString text;
        const char* shown;
    } cases[] = {
        {"", "\"\""},
        {"Tern Clock", "\"Tern Clock\""},
        {"  two leading, one trailing ", "\"  two leading, one trailing \""},
        {"\nline\r\n", "\"\\nline\\r\\n\""},
        {"tab\there", "\"tab\\there\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {wxString("bell\a") + wxUniChar(0x7f), "\"bell\\x07\\x7f\""},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleText(c.text), wxString(c.shown)) << c.shown;
}

// The no-break space at the end looks like a plain space, yet is expected unescaped as well.
TEST(VisibleText, KeepsEveryOtherCharacter) {
    const wxString text = wxString::FromUTF8("naïve café ☕ \u00a0");
    EXPECT_EQ(VisibleText(text), "\"" + text + "\"");
}
