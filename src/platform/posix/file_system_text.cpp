/*
 * Converts names between wxString and system bytes, using one converter both ways so that the
 * mapping of stray bytes can be undone.
 */
#include "posix/file_system_text.h"

#include <wx/strconv.h>

namespace {
const wxMBConvUTF8& FileNameConv() {
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}
}  // namespace

std::string ToFileSystem(const wxString& path) {
    const wxCharBuffer bytes = path.mb_str(FileNameConv());
    return std::string(bytes.data(), bytes.length());
}

wxString FromFileSystem(const char* bytes) { return wxString(bytes, FileNameConv()); }
