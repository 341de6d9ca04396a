/*
 * Runs the checker from the command line: it parses the options, makes sure the folder is one,
 * writes SHA256SUMS if asked, then checks the folder and prints the report as JSON or text. The
 * list is written before the check, so the check runs on the medium with its new list. A list that
 * cannot be written ends the run without a report; otherwise the report supplies the exit status.
 */
#include <wx/init.h>

#include <cstdio>
#include <string>

#include "check/check_folder.h"
#include "check/command_line.h"
#include "check/file_list_check.h"
#include "check/report_json.h"
#include "check/report_text.h"
#include "platform/file_facts.h"
#include "platform/path_separator.h"
#include "platform/program_arguments.h"

namespace {

void Write(std::FILE* stream, const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::fwrite(utf8.data(), 1, utf8.length(), stream);
}

int BadUsage(const wxString& error) {
    Write(stderr, "ostrel-check: " + error + "\nTry 'ostrel-check --help'.\n");
    return kBadUsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
    // Declared first, so that it is destroyed last, after the objects below that hold wxStrings.
    wxInitializer framework;
    if (!framework.IsOk()) {
        std::fputs("ostrel-check: the wxWidgets base library could not start\n", stderr);
        return 70;
    }

    const CheckOptions options = ParseCommandLine(ProgramArguments(argc, argv));
    switch (options.action) {
        case CheckOptions::Action::Help:
            Write(stdout, HelpText());
            return 0;
        case CheckOptions::Action::BadUsage:
            return BadUsage(options.error);
        case CheckOptions::Action::Check:
            break;
    }

    const FileFacts folder = LookAtFile(options.folder);
    if (folder.kind != FileFacts::Kind::Folder) {
        return BadUsage(options.folder + ": " +
                        (folder.kind == FileFacts::Kind::Missing ? ErrorText(folder.error)
                                                                 : wxString("not a folder")));
    }

    if (options.writeList) {
        std::size_t files = 0;
        const wxString error =
            WriteFileList(WithTrailingSeparator(options.folder), options.overwrite, files);
        if (!error.empty()) {
            Write(stderr, "ostrel-check: " + options.folder + ": " + error + "\n");
            return kNotWrittenStatus;
        }
        // Goes to stderr: stdout carries the report alone, so --json output stays one parsable
        // object.
        Write(stderr, wxString::Format("ostrel-check: wrote SHA256SUMS, %zu files\n", files));
    }

    const CheckReport report = CheckFolder(options.folder);
    if (options.json) {
        const std::string json = ReportJson(report);
        std::fwrite(json.data(), 1, json.size(), stdout);
    } else {
        Write(stdout, ReportText(report));
    }
    return report.ExitStatus();
}
