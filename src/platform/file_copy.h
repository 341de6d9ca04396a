#pragma once

// Copying files for an installation. An implementation must guarantee:
// - no partly written file ever carries a final name, even when the process
//   is killed: data goes to an anonymous or hidden temporary file that is put
//   in place only when complete;
// - a failed copy never destroys an earlier file of that name, and a file
//   copied onto itself is kept;
// - the permission bits travel with the file (less the umask, as for any new
//   file), and sparse files keep their holes;
// - a source that changes size during its copy is a failure, never a file
//   silently cut;
// - within one TreeCopy, a target that is a file this copy already wrote
//   (two names that a case-insensitive folder folds together, or one folder
//   reached by two paths through a link) is a failure, never a replacement;
// - paths of any length work: folders are reached one level at a time where
//   the system's limit requires it;
// - FolderCopy objects of one TreeCopy may be used from several threads at
//   once, one FolderCopy per thread; nothing here touches wxWidgets objects
//   or logging except the *Text functions, which belong to the calling
//   thread.

#include <wx/string.h>
#include <wx/translation.h>

#include <memory>

#include "platform/native_string.h"

// Why a file operation failed, kept as a value so that worker threads never
// build texts.
struct FileError {
    enum Kind {
        None,
        System,          // `code` is the system's error number
        NotRegularFile,  // the source is no longer an ordinary file
        ChangedSize,     // the source grew or shrank while it was copied
        SameNameWritten  // a file of this copy already has this name here
    };
    Kind kind = None;
    long code = 0;

    explicit operator bool() const { return kind != None; }
};

// Reasons of our own, as the user reads them.
namespace CopyText {
inline constexpr const char* NotRegularFile = wxTRANSLATE("Not a regular file");
inline constexpr const char* ChangedSize = wxTRANSLATE("The file changed size while it was copied");
inline constexpr const char* SameNameWritten =
    wxTRANSLATE("another file of the medium has the same name here");
}  // namespace CopyText

// The reason shown to the user.
wxString FileErrorText(const FileError& error);

// Copies the whole file `from` to `to`, replacing `to` if it exists (a link
// there is replaced, not written through).
bool CopyFileReplacing(const wxString& from, const wxString& to, wxString* reason);

// One source folder's tree copied into a target folder.
class TreeCopy {
  public:
    // Both folders end with a separator. The target must exist for any copy
    // to succeed; nothing is opened lazily after construction but the
    // folders.
    TreeCopy(const wxString& source, const wxString& target);
    ~TreeCopy();
    TreeCopy(const TreeCopy&) = delete;
    TreeCopy& operator=(const TreeCopy&) = delete;

    // Makes the target folder `relative` (a path below the target ending
    // with a separator; its parent made already). A folder that already
    // existed has this installer's stale temporary files removed from it.
    FileError MakeFolder(NativeStringView relative);

    struct State;

  private:
    friend class FolderCopy;
    std::unique_ptr<State> m_state;
};

// A source folder and its target folder, opened to copy files between them.
// Use each object from one thread only.
class FolderCopy {
  public:
    FolderCopy(const TreeCopy& tree, NativeStringView relative);
    ~FolderCopy();
    FolderCopy(const FolderCopy&) = delete;
    FolderCopy& operator=(const FolderCopy&) = delete;

    // Why the folders could not be opened; None when they could.
    FileError OpenError() const;

    // Copies the file `name` of the source folder to the same name in the
    // target folder, replacing an earlier file there.
    FileError Copy(NativeStringView name);

    struct State;

  private:
    std::unique_ptr<State> m_state;
};
