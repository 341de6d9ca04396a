#include "platform/file_facts.h"

#include <errno.h>
#include <sys/stat.h>

#include "posix/file_system_text.h"

std::uint64_t QuickFileSize(const wxString& path) {
    struct stat st;
    return stat(ToFileSystem(path).c_str(), &st) == 0 && S_ISREG(st.st_mode)
               ? static_cast<std::uint64_t>(st.st_size)
               : 0;
}

FileFacts LookAtFile(const wxString& path) {
    FileFacts facts;
    struct stat st;
    if (stat(ToFileSystem(path).c_str(), &st) != 0) {
        facts.error = Error::System(Error::Operation::Open, errno);
        return facts;
    }
    if (S_ISDIR(st.st_mode)) {
        facts.kind = FileFacts::Kind::Folder;
    } else if (S_ISREG(st.st_mode)) {
        facts.kind = FileFacts::Kind::Regular;
        // The copy keeps these bits, so they decide whether the installed
        // program starts, whoever runs the check.
        facts.executable = (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
        facts.size = static_cast<std::uint64_t>(st.st_size);
        // st_blocks counts 512-byte units whatever the file system's block.
        facts.allocated = static_cast<std::uint64_t>(st.st_blocks) * 512;
    } else {
        facts.kind = FileFacts::Kind::Other;
    }
    return facts;
}
