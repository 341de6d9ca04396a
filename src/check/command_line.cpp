/*
 * Turns the arguments after the program's name into CheckOptions, and builds the help text. Both
 * work from one option table, so the usage shown and the options accepted agree. ParseCommandLine
 * rebuilds a C-style argument vector, lets wxCmdLineParser read it while the parser's messages are
 * captured, and maps the result to an action. Nothing is printed here: help and error texts go
 * back to the caller.
 */
#include "check/command_line.h"

#include <wx/cmdline.h>
#include <wx/msgout.h>

#include <vector>

#include "ostrel_version.h"

namespace {

// The long names are also the keys ParseCommandLine passes to Found(), so a renamed option has to
// change in both places. The help flag is what makes Parse() return -1. The parameter is optional
// but not repeatable, so a second folder is a parse error. The last entry marks the end of the
// table and must stay last.
const wxCmdLineEntryDesc kOptions[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "show this help and exit", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, nullptr, "json", "write the report as JSON on standard output",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "write-sums",
     "first write SHA256SUMS, the list of the files the wizard installs", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, nullptr, "overwrite", "with --write-sums: replace an existing SHA256SUMS",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "FOLDER", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    wxCMD_LINE_DESC_END,
};

// Printed as it stands between the usage lines and the version. Its bounds, key names and statuses
// are typed out, not taken from the code that applies them, so a change there has to be repeated
// here: 0 to 3 come from CheckReport::ExitStatus(), 64 is kBadUsageStatus and 73 is
// kNotWrittenStatus.
const char* const kExplanation =
    "\n"
    "Checks the distribution medium in FOLDER (default: the current folder) the\n"
    "way the Ostrel wizard will use it, and says exactly what is wrong, before\n"
    "the medium ships. Nothing is written anywhere.\n"
    "\n"
    "What is checked:\n"
    "  config.xml    parsed and validated with exactly the wizard's parser\n"
    "                settings. Every warning, error and fatal error is printed as\n"
    "                  config.xml:LINE:COLUMN: warning|error|fatal error: MESSAGE\n"
    "                (with the grammar file's own name and position when the\n"
    "                fault lies in an external DTD or XML Schema). The file must\n"
    "                declare a grammar: a DTD (<!DOCTYPE ...>) or an XML Schema\n"
    "                (xsi:noNamespaceSchemaLocation=\"config.xsd\"), stored on the\n"
    "                medium, not at a network address. It must also stay within\n"
    "                the wizard's bounds, or the wizard refuses it at once:\n"
    "                at most 4 MiB for it and for each grammar or entity file it\n"
    "                names, elements nested at most 1000 deep, at most 1048576\n"
    "                characters of element text and 1000 entity expansions, and\n"
    "                at most 48 MiB of the parser's memory; the bound a file\n"
    "                breaks is named.\n"
    "  values        the value each of the seven keys (Caption, WelcomeText,\n"
    "                LicenseText, LocationText, AppName, EXEPath, ShortcutPath)\n"
    "                gives the wizard, in double quotes, with line breaks, tabs,\n"
    "                quotes and backslashes written as \\n (\\r), \\t, \\\" and \\\\\n"
    "                and other control characters as \\xHH, so that spaces and\n"
    "                line breaks at either end show; a key that is missing or\n"
    "                empty is named. An AppName or a ShortcutPath that would put\n"
    "                files or menu entries outside their folders makes\n"
    "                config.xml unusable, and so, on Windows, does one that\n"
    "                breaks Windows' rules for names (<>:\"/\\|?* or control\n"
    "                characters, CON, PRN, AUX, NUL, COM1-9, LPT1-9, a trailing\n"
    "                dot or space, more than 255 characters); one whose names\n"
    "                the file system refuses (too long, say) leaves a folder or\n"
    "                menu entry unmade.\n"
    "  installer.jpg present and a JPEG the wizard's picture loader accepts. The\n"
    "                toolkit's JPEG handler decodes with the system's libjpeg;\n"
    "                ostrel-check, which does not load the window toolkit,\n"
    "                decodes the picture with that same libjpeg in the same way.\n"
    "  EXEPath       the program it names is present, a regular file, executable\n"
    "                and installed (checked once config.xml is usable).\n"
    "  Uninstall.exe present, a regular file, executable and installed.\n"
    "  autorun.inf   when the medium has one, the program its open= line offers\n"
    "                in Windows' AutoPlay is present on the medium.\n"
    "  files         every file the wizard will not install, with why (hidden,\n"
    "                not a regular file, behind a link to a folder, unreadable),\n"
    "                the number of files and bytes it will install, and the space\n"
    "                they take installed (in 4 KiB blocks, with folders and menu\n"
    "                entries): the free space the wizard asks of the disk.\n"
    "  SHA256SUMS    when the medium has one: its lines are in the form sha256sum\n"
    "                writes (malformed ones named with their line numbers), every\n"
    "                file it lists is on the medium, installed by the wizard and of\n"
    "                the listed content, and every file the wizard installs is\n"
    "                listed (the list itself aside). The wizard refuses a medium\n"
    "                whose list is malformed or names a missing file, and asks\n"
    "                about a file whose content differs, as for a read error.\n"
    "\n"
    "--write-sums writes SHA256SUMS at the medium's root before the check: one\n"
    "line for each file the wizard installs (hidden files and the list itself\n"
    "are not installed, so not listed), as `sha256sum` writes it, so that\n"
    "`sha256sum -c SHA256SUMS` checks the medium too. An existing SHA256SUMS is\n"
    "kept, and nothing is written, unless --overwrite is given.\n"
    "\n"
    "Exit status:\n"
    "  0   the wizard would start and install everything\n"
    "  1   the wizard would refuse config.xml\n"
    "  2   the wizard would start, but something is missing or will not be\n"
    "      installed\n"
    "  3   the medium and its SHA256SUMS disagree (a malformed line, a listed\n"
    "      file missing or different, a file the list does not name)\n"
    "  64  bad usage: an unknown option, more than one FOLDER, or a FOLDER\n"
    "      that is not a folder\n"
    "  73  --write-sums wrote nothing: SHA256SUMS exists (without --overwrite),\n"
    "      or a file could not be read or the list written\n"
    "\n"
    "With --json the same report is written as one JSON object, for build\n"
    "pipelines; the exit status is the same.\n";

// Keeps what the parser would print, so the caller decides where it goes.
class CapturedOutput : public wxMessageOutput {
  public:
    // Appends, so that several messages from one parse are all kept.
    void Output(const wxString& text) override { m_text += text; }
    const wxString& Text() const { return m_text; }

  private:
    wxString m_text;
};

}  // namespace

CheckOptions ParseCommandLine(const wxArrayString& arguments) {
    // The parser wants a C-style vector with the program's name first.
    std::vector<wxString> texts{"ostrel-check"};
    // The parser skips the first entry as the program's name; without the one above, the first
    // real argument would be lost.
    for (const wxString& argument : arguments) texts.push_back(argument);
    std::vector<wxChar*> argv;
    std::vector<wxWCharBuffer> buffers;
    // `buffers` owns the writable characters that `argv` points into, so it has to live at least
    // until the parser below has been constructed from them.
    buffers.reserve(texts.size());
    for (const wxString& text : texts) {
        buffers.push_back(text.wc_str());
        argv.push_back(buffers.back().data());
    }
    // The closing null is not counted: for the single argument --json, `argv` has three entries
    // and the count passed on is 2.
    argv.push_back(nullptr);

    wxCmdLineParser parser(kOptions, static_cast<int>(texts.size()), argv.data());
    // On Windows the parser would also take "/" as the start of an option; with "-" alone, a
    // folder such as /media/cd is a parameter on every system.
    parser.SetSwitchChars("-");
    CapturedOutput captured;
    // The message target is global and `captured` is local, so the previous one must be put back
    // before this function returns, or later messages would go to a destroyed object.
    wxMessageOutput* previous = wxMessageOutput::Set(&captured);
    // False leaves the usage text out of an error; the message itself still reaches `captured`.
    const int result = parser.Parse(false);
    wxMessageOutput::Set(previous);

    CheckOptions options;
    // Parse() gives -1 for help, 0 for success and a positive number for a mistake.
    if (result == -1) {
        options.action = CheckOptions::Action::Help;
    } else if (result != 0) {
        options.action = CheckOptions::Action::BadUsage;
        options.error = captured.Text();
        options.error.Trim();
    } else {
        options.json = parser.Found("json");
        options.writeList = parser.Found("write-sums");
        options.overwrite = parser.Found("overwrite");
        // The table cannot express that one switch needs another, so this is tested after a
        // successful parse. The remaining options are still filled in, but the action tells the
        // caller to stop.
        if (options.overwrite && !options.writeList) {
            options.action = CheckOptions::Action::BadUsage;
            options.error = "--overwrite is for --write-sums";
        }
        // Without a parameter the folder keeps its default, the current one.
        if (parser.GetParamCount() > 0) options.folder = parser.GetParam(0);
    }
    return options;
}

// This parser gets no arguments; it serves only to format the usage. It needs the same switch
// characters as the one above, or Windows would show options with "/".
wxString HelpText() {
    wxCmdLineParser parser(kOptions);
    parser.SetSwitchChars("-");
    return parser.GetUsageString() + kExplanation + "\nostrel-check " OSTREL_VERSION "\n";
}
