#include "check/medium_check.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "check/autorun_check.h"
#include "check/jpeg_check.h"
#include "check/png_check.h"
#include "config/medium_names.h"
#include "platform/file_facts.h"

namespace {

using MediumFile = CheckReport::MediumFile;

// A relative path reduced to its components, so that "bin/./prog" and
// "bin/prog" name the same listed file. ".." above the medium stays.
wxString PathKey(const wxString& relative) {
    std::vector<wxString> parts;
    wxStringTokenizer tokens(relative, wxFileName::GetPathSeparators(), wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        const wxString part = tokens.GetNextToken();
        if (part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    wxString key;
    for (const wxString& part : parts) key += (key.empty() ? "" : "/") + part;
    return key;
}

// Why the copy does not install the file at `key`: it is left out itself,
// or it lies in a folder the walk does not enter. Empty when it is installed.
wxString WhyNotInstalled(const wxString& key, const MediumListing& listing) {
    for (const MediumListing::File& file : listing.installed) {
        if (PathKey(file.path) == key) return wxString();
    }
    for (const CheckReport::Skipped& skipped : listing.skipped) {
        const wxString skippedKey = PathKey(skipped.path);
        if (key == skippedKey || key.StartsWith(skippedKey + "/")) {
            return skipped.path + ": " + skipped.reason;
        }
    }
    if (key == ".." || key.StartsWith("../")) return "it lies outside the medium";
    return "the copy does not find it";
}

MediumFile WithState(MediumFile file, MediumFile::State state, const wxString& detail) {
    file.state = state;
    file.detail = detail;
    return file;
}

// Marks `file` missing or not a regular file as `facts` say; true when it
// is a regular file and the checks can go on.
bool IsRegular(MediumFile& file, const FileFacts& facts) {
    switch (facts.kind) {
        case FileFacts::Kind::Missing:
            file = WithState(file, MediumFile::State::Missing, ErrorText(facts.error));
            return false;
        case FileFacts::Kind::Folder:
            file = WithState(file, MediumFile::State::NotRegular, "it is a folder");
            return false;
        case FileFacts::Kind::Other:
            file = WithState(file, MediumFile::State::NotRegular, "it is not a regular file");
            return false;
        case FileFacts::Kind::Regular:
            break;
    }
    return true;
}

}  // namespace

CheckReport::MediumFile CheckProgram(const wxString& role, const wxString& folder,
                                     const wxString& relative, const MediumListing& listing) {
    MediumFile file;
    file.role = role;
    file.path = relative;
    const FileFacts facts = LookAtFile(folder + relative);
    if (!IsRegular(file, facts)) return file;
    if (!facts.executable) {
        return WithState(file, MediumFile::State::NotExecutable, "no permission to run it");
    }
    const wxString why = WhyNotInstalled(PathKey(relative), listing);
    if (!why.empty()) return WithState(file, MediumFile::State::NotInstalled, why);
    return file;
}

// The whole of a file; false when it cannot be read.
static bool ReadWhole(const wxString& path, std::vector<unsigned char>& bytes) {
    wxLogNull quiet;  // an unreadable file is the check's finding, not a log line
    wxFFile in(path, "rb");
    const wxFileOffset length = in.IsOpened() ? in.Length() : wxInvalidOffset;
    if (length == wxInvalidOffset) return false;
    bytes.resize(static_cast<std::size_t>(length));
    return in.Read(bytes.data(), bytes.size()) == bytes.size();
}

// A JPEG of the medium's, as the wizard's picture loader would take it; its
// size in `jpeg` when it loads.
MediumFile CheckJpegFile(const wxString& folder, const char* name, JpegCheck& jpeg) {
    MediumFile file;
    file.role = name;
    file.path = name;
    const FileFacts facts = LookAtFile(folder + file.path);
    if (!IsRegular(file, facts)) return file;

    std::vector<unsigned char> bytes;
    if (!ReadWhole(folder + file.path, bytes)) {
        return WithState(file, MediumFile::State::NotJpeg, "it cannot be read");
    }
    jpeg = CheckJpeg(bytes.data(), bytes.size());
    if (!jpeg.loadable) return WithState(file, MediumFile::State::NotJpeg, jpeg.problem);
    file.detail = wxString::Format("a JPEG of %d x %d pixels", jpeg.width, jpeg.height);
    return file;
}

// The picture, then the larger versions of it the medium carries, each in
// the picture's proportions: one that is not shows distorted on its screens.
void CheckPictures(const wxString& folder, std::vector<MediumFile>& files) {
    JpegCheck picture;
    files.push_back(CheckJpegFile(folder, MediumName::Picture, picture));
    for (const MediumName::ScaledPicture& scaled : MediumName::ScaledPictures) {
        if (LookAtFile(folder + scaled.name).kind == FileFacts::Kind::Missing) continue;
        JpegCheck jpeg;
        MediumFile file = CheckJpegFile(folder, scaled.name, jpeg);
        if (file.state == MediumFile::State::Fine) {
            const int percent = static_cast<int>(scaled.scale * 100 + 0.5);
            file.detail += wxString::Format(", for screens at %d %%", percent);
            // Within a pixel of the picture scaled: rounding is fine.
            const double width = picture.width * scaled.scale;
            const double height = picture.height * scaled.scale;
            if (picture.loadable &&
                (std::abs(jpeg.width - width) > 1 || std::abs(jpeg.height - height) > 1)) {
                file.state = MediumFile::State::OutOfShape;
                file.detail +=
                    wxString::Format("; %s's %d x %d would need %.0f x %.0f", MediumName::Picture,
                                     picture.width, picture.height, width, height);
            }
        }
        files.push_back(file);
    }
}

CheckReport::MediumFile CheckIcon(const wxString& folder) {
    MediumFile file;
    file.role = MediumName::Icon;
    file.path = MediumName::Icon;
    const FileFacts facts = LookAtFile(folder + file.path);
    if (facts.kind == FileFacts::Kind::Missing) {
        return WithState(file, MediumFile::State::Absent, "the menu entries show no icon");
    }
    if (!IsRegular(file, facts)) return file;
    std::vector<unsigned char> bytes;
    if (!ReadWhole(folder + file.path, bytes)) {
        return WithState(file, MediumFile::State::NotPng, "it cannot be read");
    }
    const PngCheck png = CheckPng(bytes.data(), bytes.size());
    if (!png.readable) return WithState(file, MediumFile::State::NotPng, png.problem);
    file.detail = wxString::Format("a PNG of %d x %d pixels", png.width, png.height);
    // Menus draw icons square, from 16 to 256 pixels.
    if (png.width != png.height) file.detail += ", not square: menus squeeze it";
    if (std::min(png.width, png.height) < 48) file.detail += ", small: menus blur it";
    return file;
}

void CheckMedium(const wxString& folder, const wxString& exePath, CheckReport& report) {
    const MediumListing listing = ListMedium(folder);
    CheckPictures(folder, report.files);
    report.files.push_back(CheckIcon(folder));
    if (!exePath.empty()) report.files.push_back(CheckProgram("EXEPath", folder, exePath, listing));
    report.files.push_back(
        CheckProgram(MediumName::Uninstaller, folder, MediumName::Uninstaller, listing));
    for (const MediumFile& autorun : CheckAutorun(folder)) report.files.push_back(autorun);

    report.skipped = listing.skipped;
    report.installedFiles = listing.installed.size();
    report.installedSize = listing.installedSize;
    for (const MediumListing::File& installed : listing.installed) {
        report.installedBytes += installed.size;
    }
}
