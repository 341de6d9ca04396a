// The tree copy through extended paths: each file is copied to a temporary
// beside its target and moved over it when complete.

#include "platform/file_copy.h"

#include <windows.h>

#include <mutex>
#include <string>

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

// Copies `source` to `target` (both extended paths): the data goes to a
// temporary file beside the target, which is moved over it when complete.
// `record` is given when two names can reach one file in the target folder.
Error CopyAt(const std::wstring& source, const std::wstring& target, WrittenNames& names,
             const WrittenNames::Folder* record) {
    WIN32_FILE_ATTRIBUTE_DATA before;
    if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &before)) {
        return LastError(Operation::Open);
    }
    if (before.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return Error::Own(Operation::Open, Error::Reason::NotRegularFile);
    }

    const std::size_t slash = target.rfind(L'\\') + 1;
    const std::wstring temporary = target.substr(0, slash) + TemporaryName();
    if (!CopyFileExW(source.c_str(), temporary.c_str(), nullptr, nullptr, nullptr,
                     COPY_FILE_FAIL_IF_EXISTS)) {
        const Error error = LastError(Operation::Write);
        DeleteFileW(temporary.c_str());
        return error;
    }
    const auto discard = [&temporary](Error error) {
        DeleteFileW(temporary.c_str());
        return error;
    };

    // A source that grew or shrank while it was read is not installed cut.
    WIN32_FILE_ATTRIBUTE_DATA copied;
    if (!GetFileAttributesExW(temporary.c_str(), GetFileExInfoStandard, &copied)) {
        return discard(LastError(Operation::Write));
    }
    if (copied.nFileSizeHigh != before.nFileSizeHigh ||
        copied.nFileSizeLow != before.nFileSizeLow) {
        return discard(Error::Own(Operation::Write, Error::Reason::ChangedSize));
    }

    const std::wstring_view name = std::wstring_view(target).substr(slash);
    if (record) names.Written(*record, name);
    std::lock_guard<std::mutex> guard(names.Lock());
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES) {
        // The file is its own target: it is in place already.
        if (SameFile(source, target)) return discard({});
        if (existing & FILE_ATTRIBUTE_DIRECTORY) {
            return discard(SystemError(Operation::Place, ERROR_ALREADY_EXISTS));
        }
        if (record && names.WroteAs(*record, name)) {
            return discard(Error::Own(Operation::Place, Error::Reason::SameNameWritten));
        }
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return discard(LastError(Operation::Place));
    }
    return {};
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
    if (FolderError(m_state->source) != 0) m_state->sourceError = ERROR_PATH_NOT_FOUND;
    if (FolderError(m_state->target) != 0) m_state->targetError = ERROR_PATH_NOT_FOUND;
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
