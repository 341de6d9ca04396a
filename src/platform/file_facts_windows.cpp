/*
 * Classifies a path with a single stat call, by its file type bits, and fills in the size for
 * regular files only.
 */
#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <wx/log.h>

#include "platform/file_facts.h"

FileFacts LookAtFile(const wxString& path) {
    FileFacts facts;
    struct _stat64 st;
    // Any failure, not just an absent file, returns with the default kind, Missing.
    if (_wstat64(path.wc_str(), &st) != 0) {
        facts.reason = wxSysErrorMsgStr(static_cast<unsigned long>(errno));
        return facts;
    }
    if ((st.st_mode & _S_IFMT) == _S_IFDIR) {
        facts.kind = FileFacts::Kind::Folder;
    } else if ((st.st_mode & _S_IFMT) == _S_IFREG) {
        facts.kind = FileFacts::Kind::Regular;
        // Windows has no permission that makes a file a program.
        facts.executable = true;
        facts.size = static_cast<std::uint64_t>(st.st_size);
    } else {
        // Such as a character device; size keeps its default 0.
        facts.kind = FileFacts::Kind::Other;
    }
    return facts;
}
