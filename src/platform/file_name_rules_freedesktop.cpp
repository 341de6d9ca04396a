#include "platform/file_name_rules.h"
#include "platform/posix_text_freedesktop.h"

namespace {
// NAME_MAX of ext4, XFS, Btrfs and of the FAT family (in UTF-16 units there).
constexpr std::size_t kNameMax = 255;
}  // namespace

wxString FileNameProblem(const wxString& name) {
    if (name.empty()) return "it is empty";
    if (name.find('/') != wxString::npos) return "it holds \"/\"";
    const std::size_t bytes = ToFileSystem(name).size();
    if (bytes > kNameMax) {
        return wxString::Format("it is %zu bytes long; file names may have %zu at most", bytes,
                                kNameMax);
    }
    return wxString();
}

// Only "/" is forbidden everywhere, and the escape rules refuse it already.
wxString ForbiddenNameProblem(const wxString&) { return wxString(); }
