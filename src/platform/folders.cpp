#include "platform/folders.h"

#include "system/folder_levels.h"
#include "system/folder_tree.h"

Error MakeFolder(const wxString& path) {
    if (path.empty()) return Error::System(Error::Operation::MakeFolder, kNoSuchFolderCode);
    return MakeFolderLevel(SystemPath(path));
}

Error MakeFolderTree(const wxString& path) {
    if (path.empty()) return Error::System(Error::Operation::MakeFolder, kNoSuchFolderCode);
    return MakeNativeFolderTree(SystemPath(path));
}

bool FolderExists(const wxString& path) {
    return !path.empty() && IsNativeFolder(SystemPath(path));
}
