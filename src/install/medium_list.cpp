/*
 * Turns a checksum list into entries and back, and holds it against a walk of the medium.
 * ParseMediumList splits the text into lines and gives each to ParseLine, which reads the digest,
 * undoes escapes and has PathFault check the name. A bad line goes into `malformed` and parsing
 * goes on. ReadMediumList adds the file access, a size limit and a digest of the list itself.
 * MatchMediumList compares paths in the list's form, which ListPath makes, and its result points
 * into the list, so the list must outlive it.
 */
#include "install/medium_list.h"

#include <wx/ffile.h>
#include <wx/log.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "config/medium_names.h"
#include "platform/path_separator.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `hex` must hold two characters for each digest byte; ParseLine checks the length first. "4f"
// gives 4 * 16 + 15 = 79.
bool ParseDigest(std::string_view hex, Sha256Digest& digest) {
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        digest[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

// sha256sum's escapes, the only ones it writes.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the escaped character, so the second of two backslashes cannot start an
        // escape of its own; a backslash that ends the text is refused.
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

// Why `path` cannot name a file below the medium, or null when it can.
const char* PathFault(std::string& path) {
    while (path.compare(0, 2, "./") == 0) path.erase(0, 2);
    if (path.empty()) return "no file name";
    if (path[0] == '/') return "an absolute path";
    if (path.find('\0') != std::string::npos) return "a NUL character in the name";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view level(path.data() + start, end - start);
        // A trailing slash ends here too: for "a/" the second round has start 2, equal to the
        // size, and so an empty level.
        if (level.empty()) return "an empty level in the path";
        if (level == "." || level == "..") return "a '.' or '..' level in the path";
        if (end == path.size()) break;
        start = end + 1;
    }
    // Compared after any leading "./" is gone, so that prefix does not hide the list's own name.
    if (path == MediumName::FileList) return "the list names itself";
    return nullptr;
}

// One line, without its line end; an entry, or the reason it is none.
const char* ParseLine(std::string_view line, MediumList::Entry& entry) {
    const bool escaped = !line.empty() && line[0] == '\\';
    if (escaped) line.remove_prefix(1);
    // 64 digits and two separator characters; this keeps the indexing below in range. A line of
    // exactly 66 passes with an empty name, which PathFault then refuses.
    if (line.size() < 66) return "not \"<64 hex digits>  <path>\"";
    if (!ParseDigest(line.substr(0, 64), entry.digest)) return "the digest is not 64 hex digits";
    if (line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) {
        return "not \"<64 hex digits>  <path>\"";
    }
    const std::string_view name = line.substr(66);
    if (escaped) {
        if (!Unescape(name, entry.path)) return "an escape other than \\\\, \\n or \\r";
    } else {
        entry.path.assign(name);
    }
    return PathFault(entry.path);
}

}  // namespace

MediumList ParseMediumList(std::string_view text) {
    MediumList list;
    std::unordered_set<std::string_view> seen;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack a line feed: then `end` is already the size, and end + 1 would
        // step past it.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        MediumList::Entry entry;
        entry.line = number;
        if (const char* reason = ParseLine(line, entry)) {
            list.malformed.push_back({number, reason});
            continue;
        }
        list.entries.push_back(std::move(entry));
    }
    // After every entry is in place: the views stay valid.
    for (const MediumList::Entry& entry : list.entries) {
        // The first entry for a path is accepted and later ones are reported, though they stay in
        // `entries`. These reports follow the ones from the loop above, so `malformed` need not be
        // in line order.
        if (!seen.insert(entry.path).second) {
            list.malformed.push_back({entry.line, "the path is listed twice"});
        }
    }
    return list;
}

std::string MediumListLine(const Sha256Digest& digest, std::string_view path) {
    static const char kHex[] = "0123456789abcdef";
    std::string escapedPath;
    bool escaped = false;
    for (const char c : path) {
        switch (c) {
            case '\\':
                escapedPath += "\\\\";
                escaped = true;
                break;
            case '\n':
                escapedPath += "\\n";
                escaped = true;
                break;
            case '\r':
                escapedPath += "\\r";
                escaped = true;
                break;
            default:
                escapedPath += c;
        }
    }
    // The mark belongs before the digest but is known only after the whole path was seen.
    std::string line = escaped ? "\\" : "";
    for (const unsigned char byte : digest) {
        line += kHex[byte >> 4];
        line += kHex[byte & 15];
    }
    return line + "  " + escapedPath + "\n";
}

MediumListFile ReadMediumList(const wxString& medium) {
    MediumListFile result;
    const wxString path = medium + MediumName::FileList;
    wxLogNull noLog;
    if (!wxFileExists(path)) return result;
    wxFFile file;
    if (!file.Open(path, "rb")) {
        result.state = MediumListFile::State::Unreadable;
        result.error = Error::System(Error::Operation::Open, static_cast<long>(wxSysErrorCode()));
        return result;
    }
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const std::size_t got = file.Read(buffer, sizeof buffer);
        text.append(buffer, got);
        // Checked after each chunk, so a file that grows while it is read is stopped too, at most
        // one buffer past the limit.
        if (text.size() > kMediumListLimit) {
            result.state = MediumListFile::State::TooLarge;
            return result;
        }
        // A short read means the end or a failure; Error() below tells which.
        if (got < sizeof buffer) break;
    }
    if (file.Error()) {
        result.state = MediumListFile::State::Unreadable;
        result.error = Error::System(Error::Operation::Read, static_cast<long>(wxSysErrorCode()));
        return result;
    }
    result.state = MediumListFile::State::Read;
    Sha256 hash;
    hash.Add(text.data(), text.size());
    result.digest = hash.Finish();
    result.list = std::make_shared<const MediumList>(ParseMediumList(text));
    return result;
}

std::string ListPath(const FileList& files, std::size_t file) {
    wxString text = files.Text(file);
    // Only where the separator differs, so that a backslash in a Unix file name stays part of the
    // name.
    if (PathSeparator() != '/') text.Replace(wxString(PathSeparator()), "/");
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString NativeListPath(const std::string& path) {
    wxString text = wxString::FromUTF8(path);
    if (PathSeparator() != '/') text.Replace("/", wxString(PathSeparator()));
    return text;
}

ListedFiles MatchMediumList(const MediumList& list, const FileList& files) {
    ListedFiles match;
    std::unordered_map<std::string_view, const MediumList::Entry*> byPath;
    byPath.reserve(list.entries.size());
    // emplace keeps the first entry for a path, so a later duplicate does not get into the map.
    for (const MediumList::Entry& entry : list.entries) byPath.emplace(entry.path, &entry);

    std::unordered_set<const MediumList::Entry*> found;
    match.expected.assign(files.Count(), nullptr);
    for (std::size_t i = 0; i < files.Count(); ++i) {
        const std::string path = ListPath(files, i);
        const auto it = byPath.find(path);
        if (it != byPath.end()) {
            match.expected[i] = &it->second->digest;
            found.insert(it->second);
        } else if (path != MediumName::FileList) {
            match.unlisted.push_back(i);
        }
    }
    for (const MediumList::Entry& entry : list.entries) {
        // A duplicate is not the entry the map holds, so it is skipped here rather than called
        // missing.
        if (!found.count(&entry) && byPath.at(entry.path) == &entry)
            match.missing.push_back(&entry);
    }
    return match;
}
