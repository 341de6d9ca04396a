#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// What the command line asks for.
struct CheckOptions {
    enum class Action { Check, Help, BadUsage };

    Action action = Action::Check;
    wxString folder = ".";
    bool json = false;
    // Write the medium's list of files first; replace one only with overwrite.
    bool writeList = false;
    bool overwrite = false;
    wxString error;  // BadUsage: what is wrong, in the parser's words
};

// `arguments` are those after the program's name.
CheckOptions ParseCommandLine(const wxArrayString& arguments);

// The whole of --help: usage, what is checked, the output and exit statuses.
wxString HelpText();

// Exit status for bad usage (as sysexits.h's EX_USAGE).
inline constexpr int kBadUsageStatus = 64;
// The list of files was not written (as sysexits.h's EX_CANTCREAT).
inline constexpr int kNotWrittenStatus = 73;
