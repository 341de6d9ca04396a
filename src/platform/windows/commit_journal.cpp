// The same record as on POSIX (system/commit_record.h), in the system's own
// characters.

#include "windows/commit_journal.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace {
// Not a temporary name: the sweep of stale temporaries leaves it.
constexpr wchar_t kJournal[] = L".ostrel-commit";
}  // namespace

unsigned long GiveName(const std::wstring& root, const StagedName& staged) {
    const std::wstring folder = root + staged.folder;
    std::wstring name = staged.name;
    DWORD flags = MOVEFILE_WRITE_THROUGH;
    if (!name.empty() && name.back() == L'\\') {
        name.pop_back();
    } else {
        flags |= MOVEFILE_REPLACE_EXISTING;
    }
    const std::wstring target = folder + name;
    // Windows refuses to replace a read-only file (a CD's, installed by an
    // earlier version): the attribute is the replaced file's and goes with
    // it, put back when the name is refused all the same.
    const DWORD existing = (flags & MOVEFILE_REPLACE_EXISTING) ? GetFileAttributesW(target.c_str())
                                                               : INVALID_FILE_ATTRIBUTES;
    const bool readOnly = existing != INVALID_FILE_ATTRIBUTES &&
                          (existing & FILE_ATTRIBUTE_READONLY) &&
                          !(existing & FILE_ATTRIBUTE_DIRECTORY);
    if (readOnly) SetFileAttributesW(target.c_str(), existing & ~FILE_ATTRIBUTE_READONLY);
    if (!MoveFileExW((folder + staged.temporary).c_str(), target.c_str(), flags)) {
        const DWORD error = GetLastError();
        if (readOnly) SetFileAttributesW(target.c_str(), existing);
        return error;
    }
    return 0;
}

unsigned long WriteCommitJournal(const std::wstring& root, const std::vector<StagedName>& names) {
    const std::wstring text = CommitRecord(names);
    const std::wstring path = root + kJournal;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    const auto* bytes = reinterpret_cast<const char*>(text.data());
    const std::size_t size = text.size() * sizeof(wchar_t);
    DWORD error = 0;
    for (std::size_t done = 0; done < size && !error;) {
        DWORD put = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
        if (!WriteFile(file, bytes + done, chunk, &put, nullptr) || put == 0) {
            error = GetLastError();
            if (!error) error = ERROR_WRITE_FAULT;
        }
        done += put;
    }
    if (!error && !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && !error) error = GetLastError();
    if (error) DeleteFileW(path.c_str());
    return error;
}

void CompleteCommitJournal(const std::wstring& root) {
    const std::wstring path = root + kJournal;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(text.size() * 2),
              reinterpret_cast<char*>(text.data()));
    std::vector<StagedName> names;
    // A name given already has no temporary left: moving it fails
    // harmlessly.
    if (ReadCommitRecord(text, names)) {
        for (const StagedName& staged : names) GiveName(root, staged);
    }
    RemoveCommitJournal(root);
}

void RemoveCommitJournal(const std::wstring& root) { DeleteFileW((root + kJournal).c_str()); }
