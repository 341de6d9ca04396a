/*
 * Puts a folder's entries on the device through FlushFolder; a failed open is reported as an Open
 * error, a failed flush as a Write error.
 */
#include "platform/volume_flush.h"

#include <fcntl.h>

#include "posix/descriptor.h"
#include "posix/file_system_text.h"
#include "posix/open_folder.h"
#include "posix/system_calls.h"

Error FlushVolumeOf(const wxString& folder) {
    Descriptor fd(OpenFolderAt(AT_FDCWD, ToFileSystem(folder)));
    if (fd.get() < 0) return Error::System(Error::Operation::Open, errno);
    if (const int error = FlushFolder(fd.get())) {
        return Error::System(Error::Operation::Write, error);
    }
    return {};
}
