/*
 * Finds a medium's autorun.inf, decodes it, takes the program its open= line names and looks for
 * that program on the medium. CheckAutorun runs these steps in turn and returns an empty list as
 * soon as one yields nothing, so an unreadable file is reported no differently from an absent one.
 * AutorunProgram works on text alone and touches no file.
 */
#include "check/autorun_check.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "platform/file_facts.h"

namespace {

// Windows reads a CD's names without regard to case.
wxString FindAutorunInf(const wxString& folder) {
    // wxDir logs a folder it cannot open; here that only means that no file was found.
    wxLogNull quiet;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more;
         more = dir.GetNext(&name)) {
        // Returned as the medium spells it, so that it also opens on a case-sensitive file system.
        if (name.Lower() == "autorun.inf") return name;
    }
    return wxString();
}

// UTF-16 with its byte order mark, as Windows' editors save it, else UTF-8,
// else the Latin-1 of an old ANSI file.
wxString Decoded(const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        return wxString(bytes.data() + 2, wxMBConvUTF16LE(), bytes.size() - 2);
    }
    std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    wxString text = wxString::FromUTF8(bytes.data() + start, bytes.size() - start);
    // FromUTF8 gives an empty string for invalid UTF-8, so no text from remaining bytes means
    // another encoding.
    if (text.empty() && bytes.size() > start) {
        text = wxString(bytes.data() + start, wxConvISO8859_1, bytes.size() - start);
    }
    return text;
}

}  // namespace

wxString AutorunProgram(const wxString& inf) {
    bool inAutorun = false;
    wxStringTokenizer lines(inf, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        line.Trim(false).Trim(true);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            inAutorun = line.Lower() == "[autorun]";
            continue;
        }
        if (!inAutorun) continue;
        wxString value;
        // `Open = setup.exe /s` splits into the key "Open" and the value "setup.exe /s", of which
        // "setup.exe" is kept below.
        if (!line.BeforeFirst('=', &value).Trim(true).IsSameAs("open", false)) continue;
        value.Trim(false).Trim(true);
        wxString program;
        if (value.StartsWith("\"")) {
            program = value.Mid(1).BeforeFirst('"');
        } else {
            program = value.BeforeFirst(' ');
        }
        // Relative to the medium's root, whichever separator it is written with.
        program.Replace("\\", wxString(wxFileName::GetPathSeparator()));
        // With both kinds replaced, the next loop can drop leading ones: "\bin\run.exe" ends as
        // "bin/run.exe" on Linux, ready to follow `folder`.
        program.Replace("/", wxString(wxFileName::GetPathSeparator()));
        while (!program.empty() && wxFileName::IsPathSeparator(program[0])) program.Remove(0, 1);
        // The first open= line decides, even when its value is empty.
        return program;
    }
    return wxString();
}

std::vector<CheckReport::MediumFile> CheckAutorun(const wxString& folder) {
    const wxString inf = FindAutorunInf(folder);
    if (inf.empty()) return {};

    std::string bytes;
    {
        wxLogNull quiet;
        wxFFile in(folder + inf, "rb");
        const wxFileOffset length = in.IsOpened() ? in.Length() : wxInvalidOffset;
        if (length == wxInvalidOffset) return {};
        bytes.resize(static_cast<std::size_t>(length));
        if (in.Read(bytes.data(), bytes.size()) != bytes.size()) return {};
    }
    const wxString program = AutorunProgram(Decoded(bytes));
    if (program.empty()) return {};

    CheckReport::MediumFile file;
    file.role = inf + " open=";
    file.path = program;
    const FileFacts facts = LookAtFile(folder + program);
    if (facts.kind == FileFacts::Kind::Missing) {
        file.state = CheckReport::MediumFile::State::Missing;
        file.detail = facts.reason;
    } else if (facts.kind != FileFacts::Kind::Regular) {
        file.state = CheckReport::MediumFile::State::NotRegular;
        file.detail = "it is not a program";
    }
    return {file};
}
