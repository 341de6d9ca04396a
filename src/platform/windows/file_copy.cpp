// The tree copy through extended paths: each file is copied to a temporary
// beside its target, which takes the target's name when complete.

#include "platform/file_copy.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "system/folder_tree.h"
#include "system/temporary_name.h"
#include "system/written_names.h"
#include "windows/folder_levels.h"
#include "windows/wide_paths.h"

namespace {

using Operation = Error::Operation;

Error SystemError(Operation during, DWORD code) {
    return Error::System(during, static_cast<long>(code));
}
Error LastError(Operation during) { return SystemError(during, GetLastError()); }

// A file or folder as the system knows it, whatever name reaches it; false
// when it cannot be opened.
bool IdentityOf(const std::wstring& path, FolderIdentity& identity) {
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL ok = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!ok) return false;
    identity = {info.dwVolumeSerialNumber,
                static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
    FolderIdentity first, second;
    return IdentityOf(a, first) && IdentityOf(b, second) && !(first < second) && !(second < first);
}

// Removes this installer's temporary files left in `folder` (extended, with
// a trailing separator) by a copy that was killed.
void RemoveStaleTemporaries(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + TemporaryPrefix() + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            IsTemporaryName(entry.cFileName)) {
            DeleteFileW((folder + entry.cFileName).c_str());
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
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
Error CopyData(HANDLE in, HANDLE out, ULONGLONG size) {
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
        if (!ReadFile(in, buffer.data(), request, &got, nullptr)) return LastError(Operation::Open);
        copied += got;
        if (copied > size) return Error::Own(Operation::Write, Error::Reason::ChangedSize);
        for (DWORD done = 0; done < got;) {
            DWORD put = 0;
            if (!WriteFile(out, buffer.data() + done, got - done, &put, nullptr)) {
                return LastError(Operation::Write);
            }
            done += put;
        }
        if (got < request) break;
    }
    if (copied != size) return Error::Own(Operation::Write, Error::Reason::ChangedSize);
    return {};
}

// Copies `source` to `target` (both extended paths): the data goes to a
// temporary file beside the target, which takes the target's name only when
// complete. Each file is worked through one handle, its facts read from it
// and the name given through it: every open, query and move is a request to
// the system (under Wine, to its one server), and a file's name looked up
// again is a second open. `record` is given when two names can reach one
// file in the target folder.
Error CopyAt(const std::wstring& source, const std::wstring& target, WrittenNames& names,
             const WrittenNames::Folder* record) {
    const Handle in(CreateFileW(source.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.IsOpen()) {
        const Error error = LastError(Operation::Open);
        // A folder does not open as a file.
        const DWORD attributes = GetFileAttributesW(source.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return Error::Own(Operation::Open, Error::Reason::NotRegularFile);
        }
        return error;
    }
    FILE_BASIC_INFO facts;
    FILE_STANDARD_INFO extent;
    if (!GetFileInformationByHandleEx(in.Get(), FileBasicInfo, &facts, sizeof facts) ||
        !GetFileInformationByHandleEx(in.Get(), FileStandardInfo, &extent, sizeof extent)) {
        return LastError(Operation::Open);
    }
    if (extent.Directory ||
        (facts.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        return Error::Own(Operation::Open, Error::Reason::NotRegularFile);
    }

    // The attributes travel with the file, as with the system's own copy
    // (not those only the system sets); read-only comes last, once the file
    // has its name, so that a failed copy can still delete it.
    const DWORD attributes =
        facts.FileAttributes &
        (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
         FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    const std::size_t slash = target.rfind(L'\\') + 1;
    const std::wstring temporary = target.substr(0, slash) + TemporaryName();
    const DWORD creation = attributes & ~FILE_ATTRIBUTE_READONLY;
    Handle out(CreateFileW(
        temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
        (creation ? creation : FILE_ATTRIBUTE_NORMAL) | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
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
    if (const Error error = CopyData(in.Get(), out.Get(), size)) return discard(error);
    // The modification time travels too, as with the system's own copy.
    FILE_BASIC_INFO times{};
    times.LastWriteTime = facts.LastWriteTime;
    if (!SetFileInformationByHandle(out.Get(), FileBasicInfo, &times, sizeof times)) {
        return discard(LastError(Operation::Write));
    }

    const auto placed = [&]() -> Error {
        if (!(attributes & FILE_ATTRIBUTE_READONLY)) return {};
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = attributes;
        if (!SetFileInformationByHandle(out.Get(), FileBasicInfo, &basic, sizeof basic)) {
            return LastError(Operation::Place);
        }
        return {};
    };
    const std::wstring_view name = std::wstring_view(target).substr(slash);
    if (record) names.Written(*record, name);
    // The common case: the name is free, and takes no lock and no look.
    if (Rename(out.Get(), target, false)) return placed();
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
    return placed();
}

std::wstring FolderPath(const wxString& folder) {
    std::wstring path = ExtendedPath(ToNative(folder));
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

}  // namespace

struct TreeCopy::State {
    std::wstring source;  // extended, ending with a separator
    std::wstring target;
    DWORD sourceError = 0;
    DWORD targetError = 0;
    WrittenNames names;
};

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
    const std::wstring folder = s.target + std::wstring(relative);
    if (relative.empty()) {
        // The target itself with every missing level, as its files need it.
        if (const Error error = MakeNativeFolderTree(s.target)) return error;
        s.targetError = 0;
        RemoveStaleTemporaries(s.target);
    } else if (s.targetError != 0) {
        return SystemError(Operation::Open, s.targetError);
    } else {
        std::wstring path = folder;
        while (path.back() == L'\\') path.pop_back();
        if (!CreateDirectoryW(path.c_str(), nullptr)) {
            const DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS || FolderError(path) != 0) {
                return SystemError(Operation::MakeFolder, error);
            }
            RemoveStaleTemporaries(folder);
        }
    }
    FolderIdentity identity;
    if (!IdentityOf(folder, identity)) return LastError(Operation::Open);
    s.names.AddFolder(std::wstring(relative), identity, FoldsCase(folder));
    return {};
}

struct FolderCopy::State {
    TreeCopy::State& tree;
    std::wstring source;  // extended, ending with a separator
    std::wstring target;
    const WrittenNames::Folder* record;
    Error error;
};

FolderCopy::FolderCopy(const TreeCopy& tree, NativeStringView relative)
    : m_state(new State{*tree.m_state, std::wstring(), std::wstring(), nullptr, {}}) {
    State& s = *m_state;
    s.source = s.tree.source + std::wstring(relative);
    s.target = s.tree.target + std::wstring(relative);
    s.record = s.tree.names.Find(std::wstring(relative));
    if (s.tree.sourceError != 0) {
        s.error = SystemError(Operation::Open, s.tree.sourceError);
    } else if (s.tree.targetError != 0) {
        s.error = SystemError(Operation::Open, s.tree.targetError);
    } else if (const DWORD sourceError = FolderError(s.source)) {
        s.error = SystemError(Operation::Open, sourceError);
    } else if (const DWORD targetError = FolderError(s.target)) {
        s.error = SystemError(Operation::Open, targetError);
    }
}

FolderCopy::~FolderCopy() = default;

Error FolderCopy::OpenError() const { return m_state->error; }

Error FolderCopy::Copy(NativeStringView name) {
    State& s = *m_state;
    if (s.error) return s.error;
    return CopyAt(s.source + std::wstring(name), s.target + std::wstring(name), s.tree.names,
                  s.record);
}
