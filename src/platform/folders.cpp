/*
 * Offers the folder functions for wxString paths, turning them into system paths and answering an
 * empty one with an error or false before that. MadeFolder pairs Make with TakeBack through the
 * state both share.
 */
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

Error RemoveEmptyFolder(const wxString& path) {
    if (path.empty()) return Error::System(Error::Operation::Place, kNoSuchFolderCode);
    return RemoveFolderLevel(SystemPath(path));
}

bool FolderExists(const wxString& path) {
    return !path.empty() && IsNativeFolder(SystemPath(path));
}

struct MadeFolder::State {
    NativeString path;
    NativeString parent;
    FolderTimes parentTimes;
    bool made = false;
};

MadeFolder::MadeFolder() : m_state(std::make_unique<State>()) {}

// Defined here because unique_ptr needs the complete State to delete it. The folder itself stays.
MadeFolder::~MadeFolder() = default;

Error MadeFolder::Make(const wxString& path) {
    State& s = *m_state;
    s.path = SystemPath(path);
    s.parent = ParentLevel(s.path);
    // Read before the folder is made, as making it changes the parent's times.
    s.parentTimes = ReadFolderTimes(s.parent);
    const Error error = MakeFolder(path);
    s.made = !error;
    return error;
}

void MadeFolder::TakeBack() {
    State& s = *m_state;
    if (!s.made) return;
    // Cleared before the removal, so a second call does nothing even when this one fails.
    s.made = false;
    if (RemoveFolderLevel(s.path)) return;  // not empty, or not ours any more
    PutFolderTimesBack(s.parent, s.parentTimes);
}
