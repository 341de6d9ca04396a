/*
 * Tests how ParseCommandLine turns arguments into an action, a folder, an output form and an
 * error, one table row per command line.
 */
#include "check/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

wxArrayString Arguments(std::initializer_list<const char*> arguments) {
    wxArrayString list;
    for (const char* argument : arguments) list.Add(wxString::FromUTF8(argument));
    return list;
}

}  // namespace

TEST(CommandLine, FolderAndForm) {
    using Action = CheckOptions::Action;
    // After "--" an argument is a folder even if it looks like an option, so the row {"--",
    // "--json"} expects the folder "--json" and json false.
    const struct {
        std::initializer_list<const char*> arguments;
        Action action;
        const char* folder;
        bool json;
    } cases[] = {
        {{}, Action::Check, ".", false},
        {{"media/clock"}, Action::Check, "media/clock", false},
        {{"--json"}, Action::Check, ".", true},
        {{"media/clock", "--json"}, Action::Check, "media/clock", true},
        {{"--", "--json"}, Action::Check, "--json", false},
        {{"naïve café"}, Action::Check, "naïve café", false},
        {{"--help"}, Action::Help, ".", false},
        {{"-h", "media"}, Action::Help, ".", false},
        {{"--verbose"}, Action::BadUsage, ".", false},
        {{"-x"}, Action::BadUsage, ".", false},
        {{"one", "two"}, Action::BadUsage, ".", false},
    };
    for (const auto& c : cases) {
        const wxArrayString arguments = Arguments(c.arguments);
        SCOPED_TRACE(wxJoin(arguments, ' ').utf8_string());
        const CheckOptions options = ParseCommandLine(arguments);
        EXPECT_EQ(options.action, c.action);
        // Folder and form are compared for Check alone; in the Help and BadUsage rows they are
        // fillers, as the "." beside {"-h", "media"} shows.
        if (c.action == Action::Check) {
            EXPECT_EQ(options.folder, wxString::FromUTF8(c.folder));
            EXPECT_EQ(options.json, c.json);
        }
        // An error text must be present for BadUsage and absent otherwise.
        EXPECT_EQ(options.error.empty(), c.action != Action::BadUsage);
    }
}
