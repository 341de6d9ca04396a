/*
 * Turns a CheckReport into the text a person reads. ReportText appends the sections to one string
 * in a fixed order: problems in config.xml and its verdict, values, languages, the files the
 * wizard relies on, entries left out, the list of files, totals and the result. Values, languages
 * and left-out entries appear only when there are some. The public name functions give states and
 * verdicts fixed words, which the JSON form uses too.
 */
#include "check/report_text.h"

#include <wx/arrstr.h>

#include <algorithm>

#include "check/visible_text.h"

namespace {

// wxJoin takes a wxArrayString, so the items are copied over in their order.
wxArrayString ToArray(const std::vector<wxString>& items) {
    wxArrayString array;
    for (const wxString& item : items) array.push_back(item);
    return array;
}

using Report = CheckReport;
using State = CheckReport::MediumFile::State;

// FILE:LINE:COLUMN, or FILE alone for a problem with no position.
wxString Location(const ConfigDiagnostic& d) {
    if (d.line == 0) return d.file;
    return wxString::Format("%s:%llu:%llu", d.file, static_cast<unsigned long long>(d.line),
                            static_cast<unsigned long long>(d.column));
}

// The rule a document that is too large breaks, with its figure.
wxString BoundRule(ConfigBound bound) {
    switch (bound) {
        case ConfigBound::FileSize:
            // Shifting right by 20 divides by 1048576 and rounds down, so a limit of 1572864 bytes
            // would be shown as 1 MiB.
            return wxString::Format(
                "config.xml and each grammar or entity file it names may "
                "have at most %zu bytes (%zu MiB)",
                ConfigLimit::kFileBytes, ConfigLimit::kFileBytes >> 20);
        case ConfigBound::Depth:
            return wxString::Format("elements may nest at most %zu deep", ConfigLimit::kDepth);
        case ConfigBound::Text:
            // The figure for whitespace is kFileBytes, the same constant that bounds a file's
            // size, so changing it changes both rules.
            return wxString::Format(
                "the elements may hold at most %zu characters of text, and "
                "%zu of whitespace between them, entities expanded",
                ConfigLimit::kTextCharacters, ConfigLimit::kFileBytes);
        case ConfigBound::EntityExpansions:
            return wxString::Format("at most %zu entity references may be expanded",
                                    ConfigLimit::kEntityExpansions);
        case ConfigBound::Memory:
            return wxString::Format("parsing may take at most %zu bytes (%zu MiB) of memory",
                                    ConfigLimit::kMemoryBytes, ConfigLimit::kMemoryBytes >> 20);
        case ConfigBound::None:
            break;
    }
    return wxString();
}

// How a refused config.xml is explained beyond the parser's own messages.
wxString RefusalText(const Report& report) {
    // Each text is one line without its newline, which ReportText adds. ReportText asks for it
    // only when WizardStarts() is false.
    switch (report.config) {
        case Report::ConfigVerdict::Usable:
            return wxString();
        case Report::ConfigVerdict::Missing:
            return "config.xml: error: the wizard needs config.xml, and it and every grammar "
                   "or entity it names must be regular files";
        case Report::ConfigVerdict::NoGrammar:
            return "config.xml: error: a grammar is required: the wizard validates config.xml "
                   "and refuses a document that declares none. Declare a DTD "
                   "(<!DOCTYPE setup [ ... ]> before the root element, or <!DOCTYPE setup "
                   "SYSTEM \"setup.dtd\">) or an XML Schema (xmlns:xsi=\"http://www.w3.org/"
                   "2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"config.xsd\" on "
                   "the root element), stored on the medium.";
        case Report::ConfigVerdict::NonLocalGrammar:
            return "config.xml: error: a grammar or entity is named by a network location; "
                   "the wizard reads only files on the medium";
        case Report::ConfigVerdict::Invalid:
            // A detail, when there is one, replaces the general sentence; without it the reader
            // has to go by the parser's messages, which ReportText has printed just before.
            if (!report.configDetail.empty()) return "config.xml: error: " + report.configDetail;
            return "config.xml: error: the parser reported errors; the wizard refuses the file";
        case Report::ConfigVerdict::ValueRefused:
            return "config.xml: error: a value would put files or menu entries outside their "
                   "folders; the wizard refuses the file";
        case Report::ConfigVerdict::TooLarge:
            return "config.xml: error: too large for the wizard (" +
                   wxString(ConfigBoundName(report.configBound)) +
                   "): " + BoundRule(report.configBound) + "; the wizard refuses the file";
    }
    return wxString();
}

// Fills up with spaces on the right to `width` characters. A text that is as long or longer still
// gets one space, so the next column does not touch it: at width 14, "EXEPath" gets 7 spaces and a
// text of 20 characters gets 1. The comparison comes first because the unsigned subtraction would
// wrap.
wxString Padded(const wxString& text, std::size_t width) {
    return text + wxString(' ', width > text.length() ? width - text.length() : 1);
}

// Only 1 takes the singular, so 0 reads "0 files".
wxString Plural(std::uint64_t count, const char* one, const char* many) {
    return wxString::Format("%llu %s", static_cast<unsigned long long>(count),
                            count == 1 ? one : many);
}

// The medium's list of files, held against the medium.
wxString FileListText(const Report::FileListCheck& list) {
    wxString out = "\nThe medium's list of files (SHA256SUMS):";
    if (!list.present) {
        return out +
               " none; the wizard installs without checking (ostrel-check --write-sums "
               "writes one)\n";
    }
    out += "\n";
    // An error ends the section here: entries and the closing count are left out.
    if (!list.error.empty()) return out + "  SHA256SUMS: error: " + list.error + "\n";
    for (const Report::FileListCheck::Malformed& line : list.malformed) {
        out += wxString::Format("  SHA256SUMS:%llu: malformed: ",
                                static_cast<unsigned long long>(line.line)) +
               line.reason + "\n";
    }
    for (const Report::FileListCheck::Listed& file : list.problems) {
        out += "  " + VisibleText(file.path) + ": " + ListedStateName(file.state);
        if (!file.detail.empty()) out += ": " + file.detail;
        out += "\n";
    }
    for (const wxString& path : list.unlisted) out += "  " + VisibleText(path) + ": not listed\n";
    out += wxString::Format("  %llu of %llu listed files installed as listed.\n",
                            static_cast<unsigned long long>(list.matching),
                            static_cast<unsigned long long>(list.listed));
    return out;
}

}  // namespace

// These words also go into the JSON form as `state`, so rewording one changes what build pipelines
// read.
const char* ListedStateName(Report::FileListCheck::Listed::State state) {
    using ListedState = Report::FileListCheck::Listed::State;
    switch (state) {
        case ListedState::Differs:
            return "damaged";
        case ListedState::Missing:
            return "missing";
        case ListedState::NotInstalled:
            return "not installed";
        case ListedState::Unreadable:
            return "unreadable";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new state gets no case.
    return "unreadable";
}

// ReportJson writes these words as `verdict`; ReportText explains a refusal in sentences through
// RefusalText instead.
const char* ConfigVerdictName(Report::ConfigVerdict verdict) {
    switch (verdict) {
        case Report::ConfigVerdict::Usable:
            return "usable";
        case Report::ConfigVerdict::Missing:
            return "missing";
        case Report::ConfigVerdict::NoGrammar:
            return "no grammar";
        case Report::ConfigVerdict::NonLocalGrammar:
            return "non-local grammar";
        case Report::ConfigVerdict::Invalid:
            return "invalid";
        case Report::ConfigVerdict::ValueRefused:
            return "value refused";
        case Report::ConfigVerdict::TooLarge:
            return "too large";
    }
    // An unknown value is reported as a failure, not as usable.
    return "invalid";
}

const char* MediumStateName(State state) {
    switch (state) {
        case State::Fine:
            return "fine";
        case State::Missing:
            return "missing";
        case State::NotRegular:
            return "not a regular file";
        case State::NotExecutable:
            return "not executable";
        case State::NotJpeg:
            return "not a loadable JPEG";
        case State::NotInstalled:
            return "not installed";
        case State::Absent:
            return "absent";
        case State::NotPng:
            return "not a readable PNG";
        case State::OutOfShape:
            return "not in the picture's proportions";
    }
    return "missing";
}

wxString ReportText(const Report& report) {
    wxString out;
    out += "Checking the medium in " + report.folder + "\n\n";

    for (const ConfigDiagnostic& d : report.diagnostics) {
        out += Location(d) + ": " + SeverityName(d.severity) + ": " + d.message + "\n";
    }
    // Names each refused value with its reason; the ValueRefused sentence from RefusalText then
    // tells what that means for the file.
    for (const Report::ValueProblem& refused : report.refusedValues) {
        out += "config.xml: error: " + refused.key + " " + VisibleText(refused.text) + ": " +
               refused.reason + "\n";
    }
    // WizardStarts() alone decides this line, whatever diagnostics were printed above it.
    if (report.WizardStarts()) {
        out += "config.xml: valid\n";
    } else {
        out += RefusalText(report) + "\n";
    }

    if (!report.values.empty()) {
        out += report.WizardStarts() ? "\nValues the wizard uses:\n"
                                     : "\nValues (the wizard would not use them):\n";
        for (const Report::Value& value : report.values) {
            out += "  " + Padded(value.key, 14);
            // A key that is not there and a key with no text are different findings, so they get
            // different words.
            if (!value.present) {
                out += "missing\n";
            } else if (value.text.empty()) {
                out += "empty\n";
            } else {
                out += VisibleText(value.text) + "\n";
            }
            for (const auto& [language, text] : value.otherwise) {
                // Four spaces and 12 characters end in the same column as the two spaces and 14
                // characters of the key's own line, so the values line up: "in de" gets 7 spaces.
                out += "    " + Padded("in " + language, 12) +
                       (text.empty() ? wxString("empty") : VisibleText(text)) + "\n";
            }
        }
        for (const Report::ValueProblem& unusable : report.unusableValues) {
            out += "  " + unusable.key + " cannot be used: " + unusable.reason + "\n";
        }
    }
    if (!report.languages.empty()) {
        // The '\0' turns off wxJoin's escaping, which would otherwise put a backslash before a
        // separator found inside an item.
        out += "\nLanguages (xml:lang): " + wxJoin(ToArray(report.languages), ' ', '\0') + "\n";
        for (const Report::LanguageGap& gap : report.languageGaps) {
            out += "  " + gap.key + " is not given in " + gap.language + "\n";
        }
    }

    out += "\nFiles the wizard relies on:\n";
    for (const Report::MediumFile& file : report.files) {
        wxString name = file.role;
        // The path is added only when it differs from the role. "EXEPath bin/prog:" has 17
        // characters, over the 16 of the column, so Padded gives it a single space.
        if (file.path != file.role) name += " " + VisibleText(file.path);
        out += "  " + Padded(name + ":", 16) + MediumStateName(file.state);
        // Absent is the state of the optional icon and no problem, so its detail reads on after a
        // comma: "absent, the menu entries show no icon". A problem's detail follows a colon: "not
        // executable: no permission to run it".
        const bool fine = file.state == State::Fine || file.state == State::Absent;
        if (!file.detail.empty()) out += (fine ? ", " : ": ") + file.detail;
        out += "\n";
    }

    if (!report.skipped.empty()) {
        out += "\nNot installed (" + Plural(report.skipped.size(), "entry", "entries") + "):\n";
        std::size_t width = 0;
        // A first pass finds the longest path, so that the reasons line up two spaces after it:
        // with a longest path of 10 characters, each path is padded to 12.
        for (const Report::Skipped& s : report.skipped) width = std::max(width, s.path.length());
        for (const Report::Skipped& s : report.skipped) {
            out += "  " + Padded(s.path, width + 2) + s.reason + "\n";
        }
    }
    out += FileListText(report.fileList);
    // This is the plain sum of the file sizes, while the installed size below counts blocks: a
    // file of 1 byte adds 1 here but a whole 4096-byte block there.
    out += "\nInstalls " + Plural(report.installedFiles, "file", "files") + ", " +
           Plural(report.installedBytes, "byte", "bytes") + ".\n";
    out += "Installed size: " + Plural(report.installedSize, "byte", "bytes") +
           " (in 4 KiB blocks, with folders and menu entries).\n";

    // Puts into words the status that main returns, so the two must change together. Any status
    // without a case of its own falls to the default text, which says that the wizard would start.
    switch (report.ExitStatus()) {
        case 0:
            out += "\nResult: the medium is ready.\n";
            break;
        case 1:
            out += "\nResult: the wizard would refuse config.xml and install nothing.\n";
            break;
        case 3:
            out +=
                "\nResult: the medium and its list of files (SHA256SUMS) disagree: the wizard "
                "would refuse the medium, find files damaged, or install files the list does "
                "not prove.\n";
            break;
        default:
            out +=
                "\nResult: the wizard would start, but something is missing or will not be "
                "installed.\n";
    }
    return out;
}
