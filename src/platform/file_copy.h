#pragma once

// Copying files for an installation. An implementation must guarantee:
// - no partly written file ever carries a final name, even when the process
//   is killed: data goes to an anonymous or hidden temporary file that is put
//   in place only when complete;
// - a failed copy never destroys an earlier file of that name, and a file
//   copied onto itself is kept;
// - the permission bits travel with the file (less the umask, as for any new
//   file), except that the person who installs may always read and write it:
//   a medium's read-only state (a disc's modes, Windows' read-only
//   attribute) is not carried over; sparse files keep their holes;
// - a source that changes size during its copy is a failure, never a file
//   silently cut;
// - within one TreeCopy, a target that is a file this copy already wrote
//   (two names that a case-insensitive folder folds together, or one folder
//   reached by two paths through a link) is a failure, never a replacement;
// - paths of any length work: folders are reached one level at a time where
//   the system's limit requires it;
// - FolderCopy objects of one TreeCopy may be used from several threads at
//   once, one FolderCopy per thread; nothing here touches wxWidgets objects
//   or logging: failures come back as Error values;
// - one tree copy is one transaction: nothing the target held before is
//   replaced or shown under a new name until Commit, and Rollback (or a
//   process killed before Commit) leaves the target as it was, less at most
//   temporaries that the next copy into it sweeps. Commit flushes the data
//   before it gives the names and the names before it returns. Where the
//   file system can trade two folders' names in one step (and link files),
//   a killed Commit leaves the earlier tree or the new one whole; elsewhere
//   one killed while it gives the names leaves a journal that the next copy
//   into the same target completes.

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/native_string.h"
#include "platform/sha256.h"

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
    // with a separator; its parent made already; "" the target itself,
    // with every missing level above it). A folder that already existed has the
    // temporary files that killed installers left removed from it, unless
    // another installer into the same place is running (its temporaries
    // are never touched). Every folder is made before the first FolderCopy.
    Error MakeFolder(NativeStringView relative);

    // Gives every copied file and made folder its name, after the data is
    // on the device; an interrupted earlier commit into this target is
    // completed first by the first MakeFolder (when no other installer
    // into it is running). `failures` gets the files
    // (paths below the target) that a name refused, with why.
    Error Commit(std::vector<std::pair<NativeString, Error>>& failures);

    // Removes everything this copy made (the missing levels above the target
    // it made too, while they are empty) and gives the folders that were
    // there their times back; the target is as before the copy.
    void Rollback();

    // The file data written so far by this copy's threads, counted as it
    // is written, so that progress moves within a large file too (a file
    // tried again counts again).
    std::uint64_t BytesWritten() const;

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

    // Why the folders could not be opened; no error when they could.
    Error OpenError() const;

    // Copies the file `name` of the source folder to the same name in the
    // target folder, replacing an earlier file there at the commit. With
    // `expected`, the bytes are hashed as they pass (the medium is read
    // once), and a file whose digest differs is a Damaged read failure that
    // leaves nothing behind.
    Error Copy(NativeStringView name, const Sha256Digest* expected = nullptr);

    // Opens the source folder afresh by its path, so that a medium put back
    // at the same path after it vanished is read again.
    void ReopenSource();

    struct State;

  private:
    std::unique_ptr<State> m_state;
};
