// The tree copy through extended paths, as one transaction: a new target
// is made under a hidden temporary name and takes its name at the commit;
// into a target that was there, each new or replaced file and new folder is
// written beside its target under a temporary name, and the names are given
// at the commit, after a journal that the next copy completes.

#include "platform/file_copy.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/fault_kinds.h"
#include "system/folder_levels.h"
#include "system/folder_tree.h"
#include "system/temporary_name.h"
#include "system/written_names.h"
#include "windows/commit_journal.h"
#include "windows/deferred_flush.h"
#include "windows/file_identity.h"
#include "windows/folder_levels.h"
#include "windows/installers_lock.h"
#include "windows/temporaries.h"
#include "windows/wide_paths.h"

namespace {

using Operation = Error::Operation;

Error SystemError(Operation during, DWORD code) {
    return Error::System(during, static_cast<long>(code));
}
Error LastError(Operation during) { return SystemError(during, GetLastError()); }

// A source that cannot be opened for a reason the person may mend (a
// scratch, the medium gone) is a read failure; one that is not there or
// not allowed is not.
Error SourceError(DWORD code) {
    const Error read = SystemError(Operation::Read, code);
    return IsMediumFault(read) ? read : SystemError(Operation::Open, code);
}

// `path` without its trailing separators, but a volume's root keeps its own.
std::wstring WithoutSeparator(std::wstring path) {
    while (path.size() > VolumeLength(path) && path.back() == L'\\') path.pop_back();
    return path;
}

// Where a file kept from the target until the commit is recorded: a folder
// that was there before the copy.
struct Staging {
    std::mutex& lock;
    std::vector<StagedName>& names;
    std::vector<std::wstring>& relatives;
    const std::wstring& disk;      // the folder's path below the target
    const std::wstring& relative;  // the same as the medium names it
};

bool SameFile(const std::wstring& a, const std::wstring& b) {
    FolderIdentity first, second;
    return IdentityOf(a, first) && IdentityOf(b, second) && !(first < second) && !(second < first);
}

// True when `folder` (extended, with a trailing separator) finds a name
// under another case: a probe file, asked for in capitals.
bool FoldsCase(const std::wstring& folder) {
    const std::wstring name = TemporaryName();
    const HANDLE probe = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    CloseHandle(probe);
    std::wstring upper = name;
    for (wchar_t& c : upper) c = c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    const bool folds = GetFileAttributesW((folder + upper).c_str()) != INVALID_FILE_ATTRIBUTES;
    DeleteFileW((folder + name).c_str());
    return folds;
}

class Handle {
  public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return m_handle; }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Reset() {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
    HANDLE Release() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }

  private:
    HANDLE m_handle;
};

// Gives the open file `file` the name `target` (extended), over a file of
// that name when `replace` is set.
bool Rename(HANDLE file, const std::wstring& target, bool replace) {
    const DWORD nameBytes = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, target.data(), nameBytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != FALSE;
}

// Copies `size` bytes, the source's size when it was opened, from `in` to
// `out`; a source that grew or shrank meanwhile is a failure.
// Each byte read is added to `hash` when one is given.
Error CopyData(HANDLE in, HANDLE out, ULONGLONG size, Sha256* hash,
               std::atomic<std::uint64_t>& written) {
    // Small enough to stay in the processor's cache: a 1 MiB buffer copied
    // large files at less than half the speed.
    constexpr DWORD kBuffer = 1 << 16;
    thread_local std::vector<char> buffer(kBuffer);
    ULONGLONG copied = 0;
    for (;;) {
        // One byte more than is left is asked for, so the end of a file of
        // the expected size is seen without another call.
        const ULONGLONG left = size - std::min(copied, size);
        const DWORD request = static_cast<DWORD>(std::min<ULONGLONG>(kBuffer, left + 1));
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), request, &got, nullptr)) return LastError(Operation::Read);
        copied += got;
        if (copied > size) return Error::Own(Operation::Write, Error::Reason::ChangedSize);
        if (hash) hash->Add(buffer.data(), got);
        for (DWORD done = 0; done < got;) {
            DWORD put = 0;
            if (!WriteFile(out, buffer.data() + done, got - done, &put, nullptr)) {
                return LastError(Operation::Write);
            }
            done += put;
            written.fetch_add(put, std::memory_order_relaxed);
        }
        if (got < request) break;
    }
    if (copied != size) return Error::Own(Operation::Write, Error::Reason::ChangedSize);
    return {};
}

// Copies `source` to `target` (both extended paths): the data goes to a
// temporary file beside the target, which `flushes` takes over once it is
// whole, to put its data on the device before the commit. Each file
// is worked through one handle, its facts read from it and the name given
// through it: every open, query and move is a request to the system (under
// Wine, to its one server), and a file's name looked up again is a second
// open. `record` is given when two names can reach one file in the target
// folder; `staging` when the target folder was there before the copy, and
// the file then keeps its temporary name until the commit.
Error CopyAt(const std::wstring& source, const std::wstring& target, WrittenNames& names,
             const Sha256Digest* expected, const WrittenNames::Folder* record,
             const Staging* staging, std::atomic<std::uint64_t>& written, DeferredFlush& flushes) {
    const Handle in(CreateFileW(source.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.IsOpen()) {
        const DWORD code = GetLastError();
        // A folder does not open as a file.
        const DWORD attributes = GetFileAttributesW(source.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return Error::Own(Operation::Open, Error::Reason::NotRegularFile);
        }
        return SourceError(code);
    }
    FILE_BASIC_INFO facts;
    FILE_STANDARD_INFO extent;
    if (!GetFileInformationByHandleEx(in.Get(), FileBasicInfo, &facts, sizeof facts) ||
        !GetFileInformationByHandleEx(in.Get(), FileStandardInfo, &extent, sizeof extent)) {
        return SourceError(GetLastError());
    }
    if (extent.Directory ||
        (facts.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        return Error::Own(Operation::Open, Error::Reason::NotRegularFile);
    }

    // The attributes travel with the file, as with the system's own copy
    // (not those only the system sets), but for read-only: every file of a
    // CD carries it, and the installed program must be able to update
    // itself and be removed.
    const DWORD attributes =
        facts.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    const std::size_t slash = target.rfind(L'\\') + 1;
    const std::wstring temporaryName = TemporaryName();
    const std::wstring temporary = target.substr(0, slash) + temporaryName;
    Handle out(CreateFileW(
        temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
        (attributes ? attributes : FILE_ATTRIBUTE_NORMAL) | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!out.IsOpen()) return LastError(Operation::Create);
    const auto discard = [&](Error error) {
        // Deleted through the handle: gone when it closes, with no lookup.
        FILE_DISPOSITION_INFO dispose{TRUE};
        const bool marked =
            SetFileInformationByHandle(out.Get(), FileDispositionInfo, &dispose, sizeof dispose);
        out.Reset();
        if (!marked) DeleteFileW(temporary.c_str());
        return error;
    };

    const auto size = static_cast<ULONGLONG>(extent.EndOfFile.QuadPart);
    std::optional<Sha256> hash;
    if (expected) hash.emplace();
    if (const Error error = CopyData(in.Get(), out.Get(), size, hash ? &*hash : nullptr, written)) {
        return discard(error);
    }
    if (hash && hash->Finish() != *expected) {
        return discard(Error::Own(Operation::Read, Error::Reason::Damaged));
    }
    // The modification time travels too, as with the system's own copy.
    FILE_BASIC_INFO times{};
    times.LastWriteTime = facts.LastWriteTime;
    if (!SetFileInformationByHandle(out.Get(), FileBasicInfo, &times, sizeof times)) {
        return discard(LastError(Operation::Write));
    }
    const std::wstring_view name = std::wstring_view(target).substr(slash);

    if (staging) {
        {
            std::lock_guard<std::mutex> guard(names.Lock());
            const DWORD existing = GetFileAttributesW(target.c_str());
            if (existing == INVALID_FILE_ATTRIBUTES) {
                const DWORD code = GetLastError();
                if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
                    return discard(SystemError(Operation::Place, code));
                }
            } else if (SameFile(source, target)) {
                // The file is its own target: it is in place already.
                return discard({});
            } else if (existing & FILE_ATTRIBUTE_DIRECTORY) {
                return discard(SystemError(Operation::Place, ERROR_ALREADY_EXISTS));
            }
            // A read-only earlier file is replaced too, at the commit
            // (GiveName), so that a cancel leaves it as it was.
            if (record && !names.Claim(*record, name)) {
                return discard(Error::Own(Operation::Place, Error::Reason::SameNameWritten));
            }
        }
        flushes.Add(out.Release());
        std::lock_guard<std::mutex> guard(staging->lock);
        staging->names.push_back({staging->disk, temporaryName, std::wstring(name)});
        staging->relatives.push_back(staging->relative + std::wstring(name));
        return {};
    }

    if (record) names.Written(*record, name);
    // The common case: the name is free, and takes no lock and no look.
    // Its name is inside the folder this copy made, hidden until the commit.
    if (Rename(out.Get(), target, false)) {
        flushes.Add(out.Release());
        return {};
    }
    const DWORD clash = GetLastError();
    if (clash != ERROR_ALREADY_EXISTS && clash != ERROR_FILE_EXISTS &&
        clash != ERROR_ACCESS_DENIED) {
        return discard(SystemError(Operation::Place, clash));
    }

    // Something has the name: replaced only when it is an earlier file that
    // is neither the source itself nor one this copy wrote.
    std::lock_guard<std::mutex> guard(names.Lock());
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing == INVALID_FILE_ATTRIBUTES) return discard(SystemError(Operation::Place, clash));
    if (SameFile(source, target)) return discard({});
    if (existing & FILE_ATTRIBUTE_DIRECTORY) {
        return discard(SystemError(Operation::Place, ERROR_ALREADY_EXISTS));
    }
    // Windows refuses to replace a read-only file; Wine's rename would not.
    if (existing & FILE_ATTRIBUTE_READONLY) {
        return discard(SystemError(Operation::Place, ERROR_ACCESS_DENIED));
    }
    if (record && names.WroteAs(*record, name)) {
        return discard(Error::Own(Operation::Place, Error::Reason::SameNameWritten));
    }
    if (!Rename(out.Get(), target, true)) return discard(LastError(Operation::Place));
    flushes.Add(out.Release());
    return {};
}

std::wstring FolderPath(const wxString& folder) {
    std::wstring path = ExtendedPath(ToNative(folder));
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

// A new folder under a temporary name in `parent` (extended, with a
// trailing separator); its name or an error.
Error MakeTemporaryFolder(const std::wstring& parent, std::wstring& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName();
        if (CreateDirectoryW((parent + name).c_str(), nullptr)) return {};
        if (GetLastError() != ERROR_ALREADY_EXISTS) return LastError(Operation::MakeFolder);
    }
    return SystemError(Operation::MakeFolder, ERROR_ALREADY_EXISTS);
}

}  // namespace

// Where a target folder is on disk (below the copy's root, ending with a
// separator), and whether this copy made it: files in a folder it made take
// their names at once, since the folder itself is hidden until the commit.
struct FolderPlace {
    std::wstring disk;
    bool made = false;
};

// A folder's times as they were before the copy, given back by a rollback.
struct KeptTimes {
    std::wstring path;  // extended
    FolderTimes times;
};

struct TreeCopy::State {
    std::wstring source;  // extended, ending with a separator
    std::wstring target;
    DWORD sourceError = 0;
    DWORD targetError = 0;
    WrittenNames names;
    // The data the copies wrote, for the progress.
    std::atomic<std::uint64_t> written{0};

    // Where the target's files go: the target itself, or the folder under
    // a temporary name in its parent that takes the target's name at the
    // commit.
    std::wstring disk;
    bool targetMade = false;
    std::wstring staging;  // the made folder, extended, without separator
    bool committed = false;
    bool prepared = false;
    Error prepareError;

    // Filled while the folders are made, from one thread; read afterwards.
    std::map<std::wstring, FolderPlace> folders;
    std::vector<KeptTimes> kept;
    MadeLevels madeLevels;  // above the target

    // The installers' lock on the folder this copy keeps its temporaries in
    // (the target, or its parent when the target is made).
    InstallersLock lock;

    std::mutex stagedLock;
    std::vector<StagedName> staged;
    std::vector<std::wstring> stagedRelatives;

    // Every file written, until its data is on the device; emptied before
    // any name is given or anything removed.
    DeferredFlush flushes;
};

namespace {
void KeepTimes(TreeCopy::State& s, const std::wstring& folder) {
    const std::wstring path = WithoutSeparator(folder);
    s.kept.push_back({path, ReadFolderTimes(path)});
}

// The target itself: the folder that was there, or a new one under a
// temporary name in its parent (made with every missing level).
Error PrepareTarget(TreeCopy::State& s) {
    s.targetError = FolderError(s.target);
    if (s.targetError == 0) {
        // Alone there: nobody else's journal or temporaries are below it.
        if (s.lock.Enter(s.target)) {
            CompleteCommitJournal(s.target);
            RemoveStaleTemporariesBelow(s.target);
            s.lock.EndSweeps();
        }
        KeepTimes(s, s.target);
        s.disk = s.target;
        return {};
    }
    if (s.targetError != ERROR_FILE_NOT_FOUND && s.targetError != ERROR_PATH_NOT_FOUND) {
        return SystemError(Operation::Open, s.targetError);
    }
    const std::wstring path = WithoutSeparator(s.target);
    if (path.size() <= VolumeLength(path)) return SystemError(Operation::Open, s.targetError);
    const std::wstring parent = path.substr(0, path.rfind(L'\\') + 1);
    if (const Error error = MakeNativeFolderTree(parent, &s.madeLevels)) {
        s.madeLevels.TakeBack();
        return error;
    }
    if (s.lock.Enter(parent)) {
        RemoveStaleTemporaries(parent);
        s.lock.EndSweeps();
    }
    // The parent's times, which the temporary folder changes.
    KeepTimes(s, parent);
    std::wstring name;
    if (const Error error = MakeTemporaryFolder(parent, name)) return error;
    s.targetMade = true;
    s.staging = parent + name;
    // Hidden from a person looking at the folder meanwhile.
    SetFileAttributesW(s.staging.c_str(), FILE_ATTRIBUTE_HIDDEN);
    s.disk = s.staging + L"\\";
    s.targetError = 0;
    return {};
}
}  // namespace

TreeCopy::TreeCopy(const wxString& source, const wxString& target)
    : m_state(std::make_unique<State>()) {
    m_state->source = FolderPath(source);
    m_state->target = FolderPath(target);
    // The system's own code travels up: access denied is not "not found".
    m_state->sourceError = FolderError(m_state->source);
    m_state->targetError = FolderError(m_state->target);
}

TreeCopy::~TreeCopy() = default;

Error TreeCopy::MakeFolder(NativeStringView relative) {
    State& s = *m_state;
    const std::wstring key(relative);
    FolderPlace place;
    if (key.empty()) {
        if (s.prepared) return s.prepareError;
        s.prepared = true;
        s.prepareError = PrepareTarget(s);
        if (s.prepareError) return s.prepareError;
        place.made = s.targetMade;
    } else {
        if (!s.prepared) return SystemError(Operation::Open, s.targetError);
        if (s.prepareError) return s.prepareError;
        std::wstring path = key;
        while (!path.empty() && path.back() == L'\\') path.pop_back();
        const std::size_t slash = path.rfind(L'\\');
        const std::wstring parentKey =
            slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
        const std::wstring base = slash == std::wstring::npos ? path : path.substr(slash + 1);
        const auto parentPlace = s.folders.find(parentKey);
        if (parentPlace == s.folders.end())
            return SystemError(Operation::Open, ERROR_PATH_NOT_FOUND);
        const FolderPlace& up = parentPlace->second;
        const std::wstring parent = s.disk + up.disk;
        const DWORD existing = GetFileAttributesW((parent + base).c_str());
        if (existing != INVALID_FILE_ATTRIBUTES) {
            if (!(existing & FILE_ATTRIBUTE_DIRECTORY)) {
                return SystemError(Operation::MakeFolder, ERROR_ALREADY_EXISTS);
            }
            place = {up.disk + base + L"\\", up.made};
        } else if (up.made) {
            // Inside a folder this copy made nothing was there before.
            if (!CreateDirectoryW((parent + base).c_str(), nullptr)) {
                return LastError(Operation::MakeFolder);
            }
            place = {up.disk + base + L"\\", true};
        } else {
            const DWORD code = GetLastError();
            if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
                return SystemError(Operation::MakeFolder, code);
            }
            std::wstring temporary;
            if (const Error error = MakeTemporaryFolder(parent, temporary)) return error;
            std::lock_guard<std::mutex> guard(s.stagedLock);
            s.staged.push_back({up.disk, temporary, base + L"\\"});
            s.stagedRelatives.push_back(key);
            place = {up.disk + temporary + L"\\", true};
        }
    }
    const std::wstring folder = s.disk + place.disk;
    if (!place.made && !key.empty()) KeepTimes(s, folder);
    FolderIdentity identity;
    if (!IdentityOf(folder, identity)) return LastError(Operation::Open);
    s.names.AddFolder(key, identity, FoldsCase(folder));
    s.folders[key] = place;
    return {};
}

// The commit point. A target this copy made takes its name in one move;
// into a target that was there, the names are first recorded on the device
// (the journal written and flushed), so that from then on the commit
// completes even if this process is killed. Either way every file's data is
// on the device before the first name is given, and every name is moved
// through to the device before this returns.
Error TreeCopy::Commit(std::vector<std::pair<NativeString, Error>>& failures) {
    State& s = *m_state;
    if (s.committed || !s.prepared || s.prepareError) return {};
    if (const DWORD error = s.flushes.Finish()) return SystemError(Operation::Write, error);
    if (s.targetMade) {
        // Visible before it takes its name: a process killed between the
        // two leaves a temporary, never a hidden installation.
        SetFileAttributesW(s.staging.c_str(), FILE_ATTRIBUTE_NORMAL);
        // No replacement: a folder that took the name meanwhile is kept.
        if (!MoveFileExW(s.staging.c_str(), WithoutSeparator(s.target).c_str(),
                         MOVEFILE_WRITE_THROUGH)) {
            const Error error = LastError(Operation::Place);
            SetFileAttributesW(s.staging.c_str(), FILE_ATTRIBUTE_HIDDEN);
            return error;
        }
        s.committed = true;
        return {};
    }
    if (s.staged.empty()) {
        s.committed = true;
        return {};
    }
    if (const DWORD error = WriteCommitJournal(s.target, s.staged)) {
        return SystemError(Operation::Write, error);
    }
    s.committed = true;
    for (std::size_t i = 0; i < s.staged.size(); ++i) {
        const StagedName& staged = s.staged[i];
        if (const DWORD error = GiveName(s.target, staged)) {
            RemoveTree(s.target + staged.folder + staged.temporary);
            failures.emplace_back(s.stagedRelatives[i], SystemError(Operation::Place, error));
        }
    }
    RemoveCommitJournal(s.target);
    return {};
}

std::uint64_t TreeCopy::BytesWritten() const {
    return m_state->written.load(std::memory_order_relaxed);
}

void TreeCopy::Rollback() {
    State& s = *m_state;
    if (s.committed) return;
    // The files waiting for their flush are open, and could not be removed.
    (void)s.flushes.Finish();
    if (s.targetMade) {
        RemoveTree(s.staging);
    } else if (s.prepared && !s.prepareError) {
        for (auto staged = s.staged.rbegin(); staged != s.staged.rend(); ++staged) {
            RemoveTree(s.target + staged->folder + staged->temporary);
        }
    }
    s.staged.clear();
    for (const KeptTimes& kept : s.kept) PutFolderTimesBack(kept.path, kept.times);
    s.madeLevels.TakeBack();
}

struct FolderCopy::State {
    TreeCopy::State& tree;
    std::wstring relative;
    std::wstring source;  // extended, ending with a separator
    std::wstring target;
    const WrittenNames::Folder* record = nullptr;
    const FolderPlace* place = nullptr;
    Error error;
};

FolderCopy::FolderCopy(const TreeCopy& tree, NativeStringView relative)
    : m_state(new State{*tree.m_state, std::wstring(relative), {}, {}, nullptr, nullptr, {}}) {
    State& s = *m_state;
    s.source = s.tree.source + s.relative;
    s.record = s.tree.names.Find(s.relative);
    const auto place = s.tree.folders.find(s.relative);
    if (s.tree.sourceError != 0) {
        s.error = SourceError(s.tree.sourceError);
    } else if (s.tree.targetError != 0) {
        s.error = SystemError(Operation::Open, s.tree.targetError);
    } else if (place == s.tree.folders.end()) {
        s.error = SystemError(Operation::Open, ERROR_PATH_NOT_FOUND);
    } else if (const DWORD sourceError = FolderError(s.source)) {
        s.error = SourceError(sourceError);
    }
    if (place != s.tree.folders.end()) {
        s.place = &place->second;
        s.target = s.tree.disk + s.place->disk;
    }
}

FolderCopy::~FolderCopy() = default;

Error FolderCopy::OpenError() const { return m_state->error; }

Error FolderCopy::Copy(NativeStringView name, const Sha256Digest* expected) {
    State& s = *m_state;
    if (s.error) return s.error;
    const std::wstring file(name);
    if (s.place->made)
        return CopyAt(s.source + file, s.target + file, s.tree.names, expected, s.record, nullptr,
                      s.tree.written, s.tree.flushes);
    const Staging staging{s.tree.stagedLock, s.tree.staged, s.tree.stagedRelatives, s.place->disk,
                          s.relative};
    return CopyAt(s.source + file, s.target + file, s.tree.names, expected, s.record, &staging,
                  s.tree.written, s.tree.flushes);
}

// Paths are opened afresh for every file: a medium put back at the same
// path is read again once its folder is there.
void FolderCopy::ReopenSource() {
    State& s = *m_state;
    if (!s.place) return;
    if (const DWORD error = FolderError(s.source)) {
        s.error = SourceError(error);
    } else if (s.error.During() == Operation::Read) {
        s.error = {};
    }
}
