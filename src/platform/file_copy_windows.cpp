#include <windows.h>

#include <cwchar>
#include <mutex>
#include <random>
#include <string>
#include <unordered_set>

#include "platform/file_copy.h"
#include "platform/wide_paths_windows.h"

namespace {

FileError SystemError(DWORD code) { return {FileError::System, static_cast<long>(code)}; }
FileError LastError() { return SystemError(GetLastError()); }

// A file as the system knows it, whatever name reaches it.
struct FileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const FileId& other) const {
        return volume == other.volume && high == other.high && low == other.low;
    }
};
struct FileIdHash {
    std::size_t operator()(const FileId& id) const {
        return (static_cast<std::size_t>(id.high) << 32 | id.low) * 31 + id.volume;
    }
};

// The file `path` names, links followed; false when it cannot be opened.
bool IdOf(const std::wstring& path, FileId& id) {
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const BOOL ok = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!ok) return false;
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// Which files this copy has written, shared by its threads.
struct Shared {
    std::mutex lock;  // held while a name is checked and then replaced
    std::unordered_set<FileId, FileIdHash> written;
};

// Temporary files are named ".ostrel-" + 16 hexadecimal digits + ".tmp", so
// that an installation can recognise its own leftovers and nothing else.
const wchar_t kTemporaryPrefix[] = L".ostrel-";
const wchar_t kTemporarySuffix[] = L".tmp";

std::wstring TemporaryName() {
    static std::mutex lock;
    static std::mt19937_64 random{std::random_device{}()};
    unsigned long long value;
    {
        std::lock_guard<std::mutex> guard(lock);
        value = random();
    }
    wchar_t digits[17];
    std::swprintf(digits, 17, L"%016llx", value);
    return kTemporaryPrefix + std::wstring(digits) + kTemporarySuffix;
}

bool IsTemporaryName(std::wstring_view name) {
    constexpr std::size_t prefix = std::size(kTemporaryPrefix) - 1;
    constexpr std::size_t suffix = std::size(kTemporarySuffix) - 1;
    if (name.size() != prefix + 16 + suffix || name.substr(0, prefix) != kTemporaryPrefix ||
        name.substr(prefix + 16) != kTemporarySuffix) {
        return false;
    }
    for (const wchar_t c : name.substr(prefix, 16)) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
    }
    return true;
}

// Removes this installer's temporary files left in `folder` (extended, with
// a trailing separator) by a copy that was killed.
void RemoveStaleTemporaries(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + kTemporaryPrefix + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            IsTemporaryName(entry.cFileName)) {
            DeleteFileW((folder + entry.cFileName).c_str());
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

bool IsFolder(const std::wstring& path) { return FolderError(path) == 0; }

// Copies `source` to `target` (both extended paths): the data goes to a
// temporary file beside the target, which is moved over it when complete.
FileError CopyAt(const std::wstring& source, const std::wstring& target, Shared& shared) {
    WIN32_FILE_ATTRIBUTE_DATA before;
    if (!GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &before)) return LastError();
    if (before.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) {
        return {FileError::NotRegularFile, 0};
    }

    const std::wstring temporary = target.substr(0, target.rfind(L'\\') + 1) + TemporaryName();
    if (!CopyFileExW(source.c_str(), temporary.c_str(), nullptr, nullptr, nullptr,
                     COPY_FILE_FAIL_IF_EXISTS)) {
        const FileError error = LastError();
        DeleteFileW(temporary.c_str());
        return error;
    }
    const auto discard = [&temporary](FileError error) {
        DeleteFileW(temporary.c_str());
        return error;
    };

    // A source that grew or shrank while it was read is not installed cut.
    WIN32_FILE_ATTRIBUTE_DATA copied;
    if (!GetFileAttributesExW(temporary.c_str(), GetFileExInfoStandard, &copied)) {
        return discard(LastError());
    }
    if (copied.nFileSizeHigh != before.nFileSizeHigh ||
        copied.nFileSizeLow != before.nFileSizeLow) {
        return discard({FileError::ChangedSize, 0});
    }
    FileId written;
    if (!IdOf(temporary, written)) return discard(LastError());

    std::lock_guard<std::mutex> guard(shared.lock);
    shared.written.insert(written);
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES) {
        FileId sourceId, targetId;
        if (IdOf(source, sourceId) && IdOf(target, targetId)) {
            // The file is its own target: it is in place already.
            if (sourceId == targetId) return discard({});
            // Another name of this medium already wrote it (a folder that
            // folds case): both files must not end as one.
            if (shared.written.count(targetId) != 0)
                return discard({FileError::SameNameWritten, 0});
        }
        if (existing & FILE_ATTRIBUTE_DIRECTORY) return discard(SystemError(ERROR_ALREADY_EXISTS));
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return discard(LastError());
    }
    return {};
}

std::wstring FolderPath(const wxString& folder) {
    std::wstring path = ExtendedPath(ToNative(folder));
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    return path;
}

}  // namespace

bool CopyFileReplacing(const wxString& from, const wxString& to, wxString* reason) {
    Shared shared;
    const FileError error =
        CopyAt(ExtendedPath(ToNative(from)), ExtendedPath(ToNative(to)), shared);
    if (error && reason) *reason = FileErrorText(error);
    return !error;
}

struct TreeCopy::State {
    std::wstring source;  // extended, ending with a separator
    std::wstring target;
    DWORD sourceError = 0;
    DWORD targetError = 0;
    Shared shared;
};

TreeCopy::TreeCopy(const wxString& source, const wxString& target)
    : m_state(std::make_unique<State>()) {
    m_state->source = FolderPath(source);
    m_state->target = FolderPath(target);
    if (!IsFolder(m_state->source)) m_state->sourceError = ERROR_PATH_NOT_FOUND;
    if (!IsFolder(m_state->target)) m_state->targetError = ERROR_PATH_NOT_FOUND;
}

TreeCopy::~TreeCopy() = default;

FileError TreeCopy::MakeFolder(NativeStringView relative) {
    State& s = *m_state;
    if (relative.empty()) {
        // The target itself with every missing level, as its files need it.
        if (const DWORD error = MakeNativeFolderTree(s.target)) return SystemError(error);
        s.targetError = 0;
        RemoveStaleTemporaries(s.target);
        return {};
    }
    if (s.targetError != 0) return SystemError(s.targetError);
    std::wstring path = s.target + std::wstring(relative);
    while (path.back() == L'\\') path.pop_back();
    if (CreateDirectoryW(path.c_str(), nullptr)) return {};
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS || !IsFolder(path)) return SystemError(error);
    RemoveStaleTemporaries(path + L'\\');
    return {};
}

struct FolderCopy::State {
    TreeCopy::State& tree;
    std::wstring source;  // extended, ending with a separator
    std::wstring target;
    FileError error;
};

FolderCopy::FolderCopy(const TreeCopy& tree, NativeStringView relative)
    : m_state(new State{*tree.m_state, std::wstring(), std::wstring(), {}}) {
    State& s = *m_state;
    s.source = s.tree.source + std::wstring(relative);
    s.target = s.tree.target + std::wstring(relative);
    if (s.tree.sourceError != 0) {
        s.error = SystemError(s.tree.sourceError);
    } else if (s.tree.targetError != 0) {
        s.error = SystemError(s.tree.targetError);
    } else if (const DWORD sourceError = FolderError(s.source)) {
        s.error = SystemError(sourceError);
    } else if (const DWORD targetError = FolderError(s.target)) {
        s.error = SystemError(targetError);
    }
}

FolderCopy::~FolderCopy() = default;

FileError FolderCopy::OpenError() const { return m_state->error; }

FileError FolderCopy::Copy(NativeStringView name) {
    State& s = *m_state;
    if (s.error) return s.error;
    return CopyAt(s.source + std::wstring(name), s.target + std::wstring(name), s.tree.shared);
}
