// The tree copy through the *at calls: every folder is opened once and files
// are reached by name inside it, so paths of any length work and a folder
// renamed under the copy cannot redirect it.

#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/fault_kinds.h"
#include "posix/commit_journal.h"
#include "posix/descriptor.h"
#include "posix/file_system_text.h"
#include "posix/open_folder.h"
#include "posix/system_calls.h"
#include "posix/temporary_file.h"
#include "system/folder_tree.h"
#include "system/temporary_name.h"
#include "system/written_names.h"

namespace {

using Operation = Error::Operation;

Error SystemError(Operation during, int code) { return Error::System(during, code); }
Error LastError(Operation during) { return SystemError(during, errno); }

// What every thread of one copy shares.
struct Shared {
    KernelSupport support;
    WrittenNames names;
};

// Where a file kept from the target until the commit is recorded: a folder
// that was there before the copy.
struct Staging {
    std::mutex& lock;
    std::vector<StagedName>& names;
    std::vector<std::string>& relatives;
    const std::string& disk;      // the folder's path below the target
    const std::string& relative;  // the same as the medium names it
};

// A source that cannot be opened for a reason the person may mend (a
// scratch, the medium gone) is a read failure; one that is not there or
// not allowed is not.
Error SourceError(int code) {
    const Error read = SystemError(Operation::Read, code);
    return IsMediumFault(read) ? read : SystemError(Operation::Open, code);
}

// True when `folder` finds a name under another case: a probe file, asked
// for in capitals.
bool FoldsCase(int folder) {
    std::string name;
    const int fd = CreateTemporaryIn(folder, 0600, name);
    if (fd < 0) return false;
    close(fd);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    struct stat st;
    const bool folds = fstatat(folder, upper.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    unlinkat(folder, name.c_str(), 0);
    return folds;
}

// Puts the complete temporary file (named `temporary`, or anonymous when
// that is empty and `out` is open) at `name`, replacing what is there
// unless that is a file this copy wrote or a folder.
Error Place(int folder, Descriptor& out, std::string temporary, const char* name,
            const struct stat& source, Shared& shared, const WrittenNames::Folder* record) {
    if (temporary.empty()) {
        if (NameAnonymousFile(out.get(), folder, name) == 0) {
            if (const int error = out.Close()) {
                unlinkat(folder, name, 0);
                return SystemError(Operation::Place, error);
            }
            return {};
        }
        if (errno != EEXIST) return LastError(Operation::Place);
        // Something has the name already: give the file a hidden name and
        // replace it the usual way.
        for (int attempt = 0;; ++attempt) {
            temporary = TemporaryName();
            if (NameAnonymousFile(out.get(), folder, temporary.c_str()) == 0) break;
            if (errno != EEXIST || attempt == 100) return LastError(Operation::Place);
        }
        if (const int error = out.Close()) {
            unlinkat(folder, temporary.c_str(), 0);
            return SystemError(Operation::Place, error);
        }
    } else if (RenameNoReplace(folder, temporary.c_str(), name) == 0) {
        return {};
    } else if (errno != EEXIST && !IsUnsupported(errno)) {
        const Error error = LastError(Operation::Place);
        unlinkat(folder, temporary.c_str(), 0);
        return error;
    }

    std::lock_guard<std::mutex> guard(shared.names.Lock());
    Error error;
    struct stat existing;
    if (fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) error = LastError(Operation::Place);
    } else if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
        // The file is its own target: it is in place already.
        unlinkat(folder, temporary.c_str(), 0);
        return {};
    } else if (S_ISDIR(existing.st_mode)) {
        error = SystemError(Operation::Place, EISDIR);
    } else if (record && shared.names.WroteAs(*record, name)) {
        error = Error::Own(Operation::Place, Error::Reason::SameNameWritten);
    }
    if (!error && renameat(folder, temporary.c_str(), folder, name) != 0) {
        error = LastError(Operation::Place);
    }
    if (error) unlinkat(folder, temporary.c_str(), 0);
    return error;
}

// Keeps the complete file under a temporary name beside `name`, to take the
// name at the commit; the earlier file of that name stays until then.
Error Stage(int folder, Descriptor& out, std::string temporary, const char* name,
            const struct stat& source, Shared& shared, const WrittenNames::Folder* record,
            const Staging& staging) {
    const auto discard = [&](Error error) {
        out.Reset();
        if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
        return error;
    };
    {
        std::lock_guard<std::mutex> guard(shared.names.Lock());
        struct stat existing;
        if (fstatat(folder, name, &existing, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return discard(LastError(Operation::Place));
        } else if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino) {
            // The file is its own target: it is in place already.
            return discard({});
        } else if (S_ISDIR(existing.st_mode)) {
            return discard(SystemError(Operation::Place, EISDIR));
        }
        if (record && !shared.names.Claim(*record, name)) {
            return discard(Error::Own(Operation::Place, Error::Reason::SameNameWritten));
        }
    }
    if (temporary.empty()) {
        for (int attempt = 0;; ++attempt) {
            temporary = TemporaryName();
            if (NameAnonymousFile(out.get(), folder, temporary.c_str()) == 0) break;
            if (errno != EEXIST || attempt == 100) {
                const Error error = LastError(Operation::Place);
                temporary.clear();
                return discard(error);
            }
        }
        if (const int error = out.Close()) return discard(SystemError(Operation::Place, error));
    }
    std::lock_guard<std::mutex> guard(staging.lock);
    staging.names.push_back({staging.disk, temporary, name});
    staging.relatives.push_back(staging.relative + name);
    return {};
}

// `record` is given when two names can reach one file in the target folder;
// `staging` when the target folder was there before the copy.
Error CopyAt(int sourceFolder, const char* sourceName, int targetFolder, const char* name,
             Shared& shared, const Sha256Digest* expected,
             const WrittenNames::Folder* record = nullptr, const Staging* staging = nullptr) {
    // Non-blocking so that a FIFO in place of a file cannot hang the copy.
    Descriptor in(openat(sourceFolder, sourceName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (in.get() < 0) return SourceError(errno);
    struct stat source;
    if (fstat(in.get(), &source) != 0) return SourceError(errno);
    if (!S_ISREG(source.st_mode)) return Error::Own(Operation::Open, Error::Reason::NotRegularFile);
    // The installed file is the person's: the medium's execute bits and
    // what it withholds from others travel, its missing write bits do not (a
    // disc mastered read-only would leave a program that cannot update
    // itself, and files its owner cannot change).
    const mode_t mode = (source.st_mode & 0777) | S_IRUSR | S_IWUSR;

    // A new file is written anonymously where the file system can, so that
    // a killed copy leaves nothing behind.
    Descriptor out(OpenAnonymousFile(targetFolder, mode, shared.support));
    std::string temporary;
    if (out.get() < 0 && errno != 0) return LastError(Operation::Create);
    if (out.get() < 0) {
        out.Reset(CreateTemporaryIn(targetFolder, mode, temporary));
        if (out.get() < 0) return LastError(Operation::Create);
    }
    const auto discard = [&](Error error) {
        out.Reset();
        if (!temporary.empty()) unlinkat(targetFolder, temporary.c_str(), 0);
        return error;
    };

    std::optional<Sha256> hash;
    if (expected) hash.emplace();
    if (const Error error =
            CopyFileData(in.get(), out.get(), source, shared.support, hash ? &*hash : nullptr)) {
        return discard(error);
    }
    if (hash && hash->Finish() != *expected) {
        return discard(Error::Own(Operation::Read, Error::Reason::Damaged));
    }
    StartWriteBack(out.get(), source.st_size);
    if (record && !staging) shared.names.Written(*record, name);
    if (!temporary.empty()) {
        if (const int error = out.Close()) return discard(SystemError(Operation::Write, error));
    }
    if (staging) return Stage(targetFolder, out, temporary, name, source, shared, record, *staging);
    return Place(targetFolder, out, temporary, name, source, shared, record);
}

}  // namespace

// Where a target folder is on disk, and whether this copy made it: files in
// a folder it made take their names at once, since the folder itself is
// hidden or unnamed until the commit.
struct FolderPlace {
    std::string disk;
    bool made = false;
};

// A folder's times as they were before the copy, given back by a rollback.
struct KeptTimes {
    std::string disk;
    struct timespec times[2];
};

struct TreeCopy::State {
    std::string sourcePath;
    std::string targetPath;
    Descriptor source;
    Descriptor target;
    int sourceError = 0;
    int targetError = 0;
    Shared shared;

    // A target that was not there is made under a temporary name in its
    // parent and takes its name at the commit.
    bool targetMade = false;
    // Into a target that was there, where the file system allows: a twin of
    // it made of hard links, under a temporary name in its parent, receives
    // the copy and trades names with it at the commit. Elsewhere each name
    // is given through the journal.
    bool swapping = false;
    Descriptor parent;
    Descriptor earlier;  // the target that was there, while swapping
    std::string stagingName;
    std::string finalName;
    bool committed = false;
    bool prepared = false;
    Error prepareError;

    // The installers' lock on the folder this copy keeps its temporaries in
    // (the target, or its parent when the target is made): every running
    // installer holds it shared; one that gets it alone may sweep what
    // killed ones left, and keeps it so until its folders are made.
    Descriptor lock;
    Descriptor parentLock;  // the parent's, held shared while swapping
    std::mutex sweepLock;
    bool sweeps = false;

    // The levels above the target that were missing and were made, outermost
    // first, and the times of the folder they were made in.
    MadeLevels madeLevels;

    // Filled while the folders are made, from one thread; read afterwards.
    std::map<std::string, FolderPlace> folders;
    std::vector<KeptTimes> kept;

    std::mutex stagedLock;
    std::vector<StagedName> staged;
    std::vector<std::string> stagedRelatives;
};

namespace {
std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

void KeepTimes(TreeCopy::State& s, const std::string& disk, const struct stat& st) {
    KeptTimes kept{disk, {st.st_atim, st.st_mtim}};
    s.kept.push_back(kept);
}

// A new folder under a temporary name in `parent`; its name or an error.
Error MakeTemporaryFolder(int parent, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName();
        if (mkdirat(parent, name.c_str(), 0777) == 0) return {};
        if (errno != EEXIST) return LastError(Operation::MakeFolder);
    }
    return SystemError(Operation::MakeFolder, EEXIST);
}

// Takes the installers' lock on `folder`: alone when no other installer
// holds it, else shared (after waiting while another one sweeps). True when
// alone: then nobody else's temporaries are below it.
bool LockFolder(Descriptor& lock, int folder) {
    lock.Reset(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (lock.get() < 0) return false;  // a folder that cannot be read is not swept
    if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return true;
    while (flock(lock.get(), LOCK_SH) != 0 && errno == EINTR) {
    }
    return false;
}

// Ends the sweeps and lets other installers in beside this one. Linux turns
// the lock shared in place, without letting it go in between.
void EndSweeps(TreeCopy::State& s) {
    std::lock_guard<std::mutex> guard(s.sweepLock);
    if (!s.sweeps) return;
    s.sweeps = false;
    flock(s.lock.get(), LOCK_SH);
}

// Joins the installers of `parent`, where only temporaries in the folder
// itself are ever ours: sweeps them when alone, then holds the lock shared.
void LockAndSweepParent(Descriptor& lock, int parent) {
    if (!LockFolder(lock, parent)) return;
    RemoveStaleTemporaries(parent);
    flock(lock.get(), LOCK_SH);
}

// The target's parent folder and its own name in it.
void SplitTarget(const std::string& target, std::string& parent, std::string& name) {
    std::string path = target;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsOurs(const char* name) { return IsTemporaryName(name) || IsCommitJournal(name); }

// True when a file in `folder` can take a second name there: a probe file.
bool LinksFiles(int folder) {
    std::string name;
    const int fd = CreateTemporaryIn(folder, 0600, name);
    if (fd < 0) return false;
    close(fd);
    const std::string second = TemporaryName();
    const bool links = linkat(folder, name.c_str(), folder, second.c_str(), 0) == 0;
    if (links) unlinkat(folder, second.c_str(), 0);
    unlinkat(folder, name.c_str(), 0);
    return links;
}

// Makes the twin of the target that was there, its folders only: the files
// the new version does not bring are linked in at the commit, so that the
// copy writes each new file straight to its name. False, with nothing left
// behind, where its file system cannot link or trade names, or where the
// target is not a plain folder of this user's on its parent's file system.
bool PrepareSwap(TreeCopy::State& s) {
    std::string parentPath;
    SplitTarget(s.targetPath, parentPath, s.finalName);
    Descriptor parent(OpenFolderAt(AT_FDCWD, parentPath));
    struct stat target, named, above;
    if (parent.get() < 0 || fstat(s.target.get(), &target) != 0 ||
        fstatat(parent.get(), s.finalName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    // A link to the folder or a mount point would be replaced by a folder;
    // "." names no entry that could trade names.
    if (named.st_dev != target.st_dev || named.st_ino != target.st_ino) return false;
    if (fstat(parent.get(), &above) != 0 || above.st_ino == target.st_ino) return false;
    Descriptor lock;
    LockAndSweepParent(lock, parent.get());
    if (fstat(parent.get(), &above) != 0 || above.st_dev != target.st_dev) return false;
    std::string twin, probe;
    const auto giveUp = [&]() {
        if (!twin.empty()) RemoveTree(parent.get(), twin.c_str());
        if (!probe.empty()) unlinkat(parent.get(), probe.c_str(), AT_REMOVEDIR);
        const struct timespec times[2] = {above.st_atim, above.st_mtim};
        utimensat(parent.get(), ".", times, 0);
        return false;
    };
    if (MakeTemporaryFolder(parent.get(), twin)) return giveUp();
    if (MakeTemporaryFolder(parent.get(), probe)) return giveUp();
    // Both are empty: which is which afterwards does not matter.
    if (ExchangeNames(parent.get(), twin.c_str(), probe.c_str()) != 0) return giveUp();
    unlinkat(parent.get(), probe.c_str(), AT_REMOVEDIR);
    probe.clear();
    Descriptor made(OpenFolderAt(parent.get(), twin));
    if (made.get() < 0 || !LinksFiles(made.get()) ||
        MakeTwinFolders(s.target.get(), made.get(), &IsOurs) != 0) {
        return giveUp();
    }
    s.earlier.Reset(s.target.Release());
    s.target.Reset(made.Release());
    s.parent.Reset(parent.Release());
    s.parentLock.Reset(lock.Release());
    s.stagingName = twin;
    s.swapping = true;
    KeptTimes kept{"..", {above.st_atim, above.st_mtim}};
    s.kept.push_back(kept);
    return true;
}

// The target itself: the folder that was there (or its twin), or a new one
// under a temporary name in its parent (made with every missing level).
Error PrepareTarget(TreeCopy::State& s) {
    if (s.target.get() >= 0) {
        // Another installer's journal is not complete: it is still naming.
        s.sweeps = LockFolder(s.lock, s.target.get());
        if (s.sweeps) {
            CompleteCommitJournal(s.target.get());
            RemoveStaleTemporaries(s.target.get());
        }
        if (PrepareSwap(s)) {
            // Temporaries below are left out of the twin and go with the
            // earlier version.
            EndSweeps(s);
            return {};
        }
        struct stat st;
        if (fstat(s.target.get(), &st) != 0) return LastError(Operation::Open);
        KeepTimes(s, "", st);
        return {};
    }
    if (s.targetError != ENOENT && s.targetError != ENOTDIR) {
        return SystemError(Operation::Open, s.targetError);
    }
    std::string parent;
    SplitTarget(s.targetPath, parent, s.finalName);
    if (const Error error = MakeNativeFolderTree(parent, &s.madeLevels)) {
        s.madeLevels.TakeBack();
        return error;
    }
    s.parent.Reset(OpenFolderAt(AT_FDCWD, parent));
    if (s.parent.get() < 0) return LastError(Operation::Open);
    // Everything below is new: nothing more to sweep.
    LockAndSweepParent(s.lock, s.parent.get());
    struct stat st;
    if (fstat(s.parent.get(), &st) != 0) return LastError(Operation::Open);
    if (const Error error = MakeTemporaryFolder(s.parent.get(), s.stagingName)) return error;
    s.targetMade = true;
    s.target.Reset(OpenFolderAt(s.parent.get(), s.stagingName));
    if (s.target.get() < 0) return LastError(Operation::Open);
    s.targetError = 0;
    // The parent's times, which the temporary folder changed.
    KeptTimes kept{"..", {st.st_atim, st.st_mtim}};
    s.kept.push_back(kept);
    return {};
}
}  // namespace

TreeCopy::TreeCopy(const wxString& source, const wxString& target)
    : m_state(std::make_unique<State>()) {
    m_state->sourcePath = ToFileSystem(source);
    m_state->source.Reset(OpenFolderAt(AT_FDCWD, m_state->sourcePath));
    if (m_state->source.get() < 0) m_state->sourceError = errno;
    m_state->targetPath = ToFileSystem(target);
    m_state->target.Reset(OpenFolderAt(AT_FDCWD, m_state->targetPath));
    if (m_state->target.get() < 0) m_state->targetError = errno;
    if (!AnonymousFilesPossible()) m_state->shared.support.noAnonymousFiles = true;
}

TreeCopy::~TreeCopy() = default;

Error TreeCopy::MakeFolder(NativeStringView relative) {
    State& s = *m_state;
    const std::string key(relative);
    std::string path = key;
    while (!path.empty() && path.back() == '/') path.pop_back();
    FolderPlace place;
    if (path.empty()) {
        if (s.prepared) return s.prepareError;
        s.prepared = true;
        s.prepareError = PrepareTarget(s);
        if (s.prepareError) return s.prepareError;
        place.made = s.targetMade || s.swapping;
    } else {
        if (s.target.get() < 0) return SystemError(Operation::Open, s.targetError);
        const std::size_t slash = path.rfind('/');
        const std::string parentKey = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        const auto parentPlace = s.folders.find(parentKey);
        if (parentPlace == s.folders.end()) return SystemError(Operation::Open, ENOENT);
        const FolderPlace& up = parentPlace->second;
        Descriptor parent(OpenFolderAt(s.target.get(), up.disk));
        if (parent.get() < 0) return LastError(Operation::Open);
        struct stat st;
        if (up.made) {
            // Inside a folder this copy made nothing was there before. The
            // twin gets the earlier version's files at the commit, but one
            // in the way of a folder (a link to a folder, say) now, so that
            // the folder is what it would be in the earlier version.
            if (s.swapping &&
                fstatat(s.earlier.get(), path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISDIR(st.st_mode)) {
                linkat(s.earlier.get(), path.c_str(), parent.get(), base.c_str(), 0);
            }
            if (mkdirat(parent.get(), base.c_str(), 0777) != 0 && errno != EEXIST) {
                return LastError(Operation::MakeFolder);
            }
            place = {Join(up.disk, base), true};
        } else if (fstatat(parent.get(), base.c_str(), &st, 0) == 0) {
            place = {Join(up.disk, base), false};
        } else if (errno == ENOENT) {
            std::string temporary;
            if (const Error error = MakeTemporaryFolder(parent.get(), temporary)) return error;
            std::lock_guard<std::mutex> guard(s.stagedLock);
            s.staged.push_back({up.disk, temporary, base});
            s.stagedRelatives.push_back(key);
            place = {Join(up.disk, temporary), true};
        } else {
            return LastError(Operation::MakeFolder);
        }
    }
    Descriptor folder(OpenFolderAt(s.target.get(), place.disk));
    if (folder.get() < 0) return LastError(Operation::Open);
    struct stat st;
    if (fstat(folder.get(), &st) != 0) return LastError(Operation::Open);
    if (!place.made && !path.empty()) {
        if (s.sweeps) RemoveStaleTemporaries(folder.get());
        if (fstat(folder.get(), &st) != 0) return LastError(Operation::Open);
        KeepTimes(s, place.disk, st);
    }
    s.folders[key] = place;
    s.shared.names.AddFolder(key, {static_cast<std::uint64_t>(st.st_dev), st.st_ino},
                             FoldsCase(folder.get()));
    return {};
}

// The commit point. A target this copy made takes its name in one rename,
// and a twin trades names with the target in one exchange; elsewhere, into
// a target that was there, the names are first recorded on disk, so that
// from then on the commit completes even if this process is killed. Either
// way the data is on the device before any name is given, and the names
// are before this returns.
Error TreeCopy::Commit(std::vector<std::pair<NativeString, Error>>& failures) {
    State& s = *m_state;
    if (s.committed || s.target.get() < 0) return {};
    // What the earlier version has and the new one did not bring joins the
    // twin, each file the very same.
    if (s.swapping) {
        if (const int error = LinkAbsentEntries(s.earlier.get(), s.target.get(), &IsOurs)) {
            return SystemError(Operation::Place, error);
        }
    }
    if (const int error = FlushFileSystem(s.target.get())) {
        return SystemError(Operation::Write, error);
    }
    if (s.swapping) {
        const char* twin = s.stagingName.c_str();
        if (ExchangeNames(s.parent.get(), twin, s.finalName.c_str()) != 0) {
            return LastError(Operation::Place);
        }
        s.committed = true;
        if (const int error = FlushFolder(s.parent.get())) {
            failures.emplace_back(NativeString(), SystemError(Operation::Write, error));
        }
        // The earlier version, under the twin's name now; a kill here leaves
        // it to the next installer's sweep. Its removal is flushed too, so
        // that a power cut after the end box does not bring it back to lie
        // hidden beside the installation (one journal commit on ext4). A
        // failed flush loses nothing of the installation: it is not told.
        s.lock.Reset();
        RemoveTree(s.parent.get(), twin);
        FlushFolder(s.parent.get());
        return {};
    }
    if (s.targetMade) {
        const char* from = s.stagingName.c_str();
        const char* to = s.finalName.c_str();
        if (RenameNoReplace(s.parent.get(), from, to) != 0) {
            if (!IsUnsupported(errno)) return LastError(Operation::Place);
            struct stat st;
            if (fstatat(s.parent.get(), to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                return SystemError(Operation::Place, EEXIST);
            }
            if (renameat(s.parent.get(), from, s.parent.get(), to) != 0) {
                return LastError(Operation::Place);
            }
        }
        s.committed = true;
        // Only the new name is left to put on the device.
        if (const int error = FlushFolder(s.parent.get())) {
            failures.emplace_back(NativeString(), SystemError(Operation::Write, error));
        }
        return {};
    }
    if (s.staged.empty()) {
        s.committed = true;
        return {};
    }
    // Another installer's commit into the same folder gives its names first.
    const int journal = OpenCommitJournal(s.target.get());
    if (journal < 0) return LastError(Operation::Write);
    if (const int error = WriteCommitJournal(journal, s.target.get(), s.staged)) {
        RemoveCommitJournal(journal, s.target.get());
        return SystemError(Operation::Write, error);
    }
    s.committed = true;
    for (std::size_t i = 0; i < s.staged.size(); ++i) {
        const StagedName& staged = s.staged[i];
        if (const int error = GiveName(s.target.get(), staged)) {
            Descriptor folder(OpenFolderAt(s.target.get(), staged.folder));
            if (folder.get() >= 0) RemoveTree(folder.get(), staged.temporary.c_str());
            failures.emplace_back(s.stagedRelatives[i], SystemError(Operation::Place, error));
        }
    }
    // Only names changed since the data went out: each folder that got one.
    std::set<std::string> named;
    for (const StagedName& staged : s.staged) named.insert(staged.folder);
    for (const std::string& folder : named) {
        Descriptor open(OpenFolderAt(s.target.get(), folder));
        const int error = open.get() < 0 ? errno : FlushFolder(open.get());
        if (error) failures.emplace_back(folder, SystemError(Operation::Write, error));
    }
    RemoveCommitJournal(journal, s.target.get());
    return {};
}

std::uint64_t TreeCopy::BytesWritten() const {
    return m_state->shared.support.written.load(std::memory_order_relaxed);
}

void TreeCopy::Rollback() {
    State& s = *m_state;
    if (s.committed) return;
    const bool aside = s.targetMade || s.swapping;
    if (aside) {
        s.target.Reset();
        RemoveTree(s.parent.get(), s.stagingName.c_str());
    } else if (s.target.get() >= 0) {
        for (auto staged = s.staged.rbegin(); staged != s.staged.rend(); ++staged) {
            Descriptor folder(OpenFolderAt(s.target.get(), staged->folder));
            if (folder.get() >= 0) RemoveTree(folder.get(), staged->temporary.c_str());
        }
    }
    s.staged.clear();
    const int base = aside ? s.parent.get() : s.target.get();
    for (const KeptTimes& kept : s.kept) {
        const std::string path = kept.disk == ".." ? "." : kept.disk.empty() ? "." : kept.disk;
        if (base >= 0) utimensat(base, path.c_str(), kept.times, 0);
    }
    s.madeLevels.TakeBack();
}

struct FolderCopy::State {
    TreeCopy::State& tree;
    std::string path;
    const WrittenNames::Folder* record;
    Descriptor source;
    Descriptor target;
    Error error;
    const FolderPlace* place = nullptr;
};

FolderCopy::FolderCopy(const TreeCopy& tree, NativeStringView relative)
    : m_state(new State{
          *tree.m_state, std::string(relative), nullptr, Descriptor(), Descriptor(), {}}) {
    State& s = *m_state;
    // The folders are made once files are copied.
    EndSweeps(s.tree);
    const std::string& path = s.path;
    s.record = s.tree.shared.names.Find(path);
    const auto place = s.tree.folders.find(path);
    if (s.tree.source.get() < 0) {
        s.error = SystemError(Operation::Open, s.tree.sourceError);
    } else if (s.tree.target.get() < 0) {
        s.error = SystemError(Operation::Open, s.tree.targetError);
    } else if (place == s.tree.folders.end()) {
        s.error = SystemError(Operation::Open, ENOENT);
    } else {
        s.place = &place->second;
        s.source.Reset(OpenFolderAt(s.tree.source.get(), path));
        if (s.source.get() < 0) {
            s.error = SourceError(errno);
        } else {
            s.target.Reset(OpenFolderAt(s.tree.target.get(), s.place->disk));
            if (s.target.get() < 0) s.error = LastError(Operation::Open);
        }
    }
}

FolderCopy::~FolderCopy() = default;

Error FolderCopy::OpenError() const { return m_state->error; }

void FolderCopy::ReopenSource() {
    State& s = *m_state;
    if (!s.place) return;
    s.source.Reset(OpenFolderAt(AT_FDCWD, s.tree.sourcePath + s.path));
    if (s.source.get() < 0) {
        s.error = SourceError(errno);
    } else if (s.error.During() == Operation::Read) {
        s.error = {};
    }
}

Error FolderCopy::Copy(NativeStringView name, const Sha256Digest* expected) {
    State& s = *m_state;
    if (s.error) return s.error;
    const std::string bytes(name);
    if (s.place->made) {
        return CopyAt(s.source.get(), bytes.c_str(), s.target.get(), bytes.c_str(), s.tree.shared,
                      expected, s.record);
    }
    const Staging staging{s.tree.stagedLock, s.tree.staged, s.tree.stagedRelatives, s.place->disk,
                          s.path};
    return CopyAt(s.source.get(), bytes.c_str(), s.target.get(), bytes.c_str(), s.tree.shared,
                  expected, s.record, &staging);
}
