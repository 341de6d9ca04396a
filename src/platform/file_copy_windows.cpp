#include <windows.h>

#include <random>
#include <string>

#include "platform/file_copy.h"
#include "platform/wide_paths_windows.h"

namespace {

bool Fail(wxString* reason, DWORD error) {
    if (reason) *reason = ErrorText(error);
    return false;
}

// The volume and file index of what `path` names, links followed.
bool Identity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE handle =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const BOOL ok = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    return ok != FALSE;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return Identity(a, first) && Identity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

// A new file beside `target` holding a copy of `source`; its name is set in
// `temporary`. Returns 0 or the error.
DWORD CopyToTemporary(const std::wstring& source, const std::wstring& target,
                      std::wstring& temporary) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::wstring folder = target.substr(0, target.rfind(L'\\') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[17];
        swprintf(suffix, 17, L"%016llx", static_cast<unsigned long long>(random()));
        temporary = folder + L".ostrel-" + suffix + L".tmp";
        if (CopyFileExW(source.c_str(), temporary.c_str(), nullptr, nullptr, nullptr,
                        COPY_FILE_FAIL_IF_EXISTS)) {
            return 0;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            DeleteFileW(temporary.c_str());
            return error;
        }
    }
    return ERROR_FILE_EXISTS;
}

}  // namespace

bool CopyNativeFile(const std::wstring& source, const std::wstring& target, wxString* reason) {
    const std::wstring from = ExtendedPath(source);
    const std::wstring to = ExtendedPath(target);
    const DWORD sourceAttributes = GetFileAttributesW(from.c_str());
    if (sourceAttributes == INVALID_FILE_ATTRIBUTES) return Fail(reason, GetLastError());
    if (sourceAttributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(reason, ERROR_DIRECTORY);

    const DWORD targetAttributes = GetFileAttributesW(to.c_str());
    if (targetAttributes != INVALID_FILE_ATTRIBUTES) {
        // The file is its own target: it is in place already.
        if (SameFile(from, to)) return true;
        if (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) return Fail(reason, ERROR_ALREADY_EXISTS);
    }

    // Written beside the target and moved over it when complete, so a failed
    // copy leaves an earlier file intact.
    std::wstring temporary;
    DWORD error = CopyToTemporary(from, to, temporary);
    if (error == 0 && !MoveFileExW(temporary.c_str(), to.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
    }
    return error == 0 ? true : Fail(reason, error);
}

bool CopyFileReplacing(const wxString& from, const wxString& to, wxString* reason) {
    return CopyNativeFile(ToWide(from), ToWide(to), reason);
}

namespace {
std::wstring Native(const FileList& files, std::size_t i) {
    const std::string_view utf8 = files.Native(i);
    return ToWide(wxString::FromUTF8(utf8.data(), utf8.size()));
}
}  // namespace

// The packed list holds UTF-8 here; each path is converted once per copy.
FolderCopy::FolderCopy(const wxString& source, const wxString& destination)
    : m_source(source.utf8_str().data()), m_destination(destination.utf8_str().data()) {}

std::string FolderCopy::Target(const FileList& files, std::size_t i) const {
    std::string target = m_destination;
    target.append(files.Native(i));
    return target;
}

wxString FolderCopy::TargetPath(const FileList& files, std::size_t i) const {
    return wxString::FromUTF8(Target(files, i));
}

bool FolderCopy::MakeTargetFolder(const FileList& files, std::size_t i, wxString* reason) const {
    std::wstring folder = ToWide(TargetPath(files, i));
    folder.erase(folder.rfind(L'\\'));
    const unsigned long error = MakeNativeFolderTree(folder);
    return error == 0 ? true : Fail(reason, error);
}

bool FolderCopy::Copy(const FileList& files, std::size_t i, wxString* reason) const {
    const std::wstring source = ToWide(wxString::FromUTF8(m_source)) + Native(files, i);
    return CopyNativeFile(source, ToWide(TargetPath(files, i)), reason);
}
