#include <windows.h>

#include <algorithm>
#include <string>

#include "system/folder_walk.h"
#include "windows/wide_paths.h"

namespace {

class FindHandle {
  public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    ~FindHandle() {
        if (m_handle != INVALID_HANDLE_VALUE) FindClose(m_handle);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return m_handle; }

  private:
    HANDLE m_handle;
};

HANDLE FindFirst(const std::wstring& pattern, WIN32_FIND_DATAW& entry) {
    // The short names are never needed; a system that does not know the
    // cheaper query gets the standard one.
    HANDLE handle = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER) {
        handle = FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &entry,
                                  FindExSearchNameMatch, nullptr, 0);
    }
    return handle;
}

enum class Kind { Skipped, File, Folder };

class Walk {
  public:
    Walk(const wxString& root, FileList& files, const ListingReport& report)
        : m_rootText(root), m_root(ExtendedPath(ToNative(root))), m_files(files), m_report(report) {
        if (!m_root.empty() && m_root.back() != L'\\') m_root += L'\\';
    }

    void Top() { Folder(m_files.BeginFolder(NativeString(), FileList::kNoFolder)); }

  private:
    // Subfolders first, then the folder's own files, each group in name
    // order. The search is closed before the subfolders are walked, so the
    // depth of the tree never costs open handles.
    void Folder(std::size_t index) {
        std::vector<std::wstring> folders;
        std::vector<std::wstring> files;
        const NativeString relative = m_files.FolderPath(index);
        Read(index, folders, files);
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        for (const std::wstring& name : folders) {
            Folder(m_files.BeginFolder(relative + name + L'\\', index));
        }
        m_files.BeginFiles(index);
        NativeString path = relative;
        for (const std::wstring& name : files) {
            path.resize(relative.size());
            path.append(name);
            m_files.Add(path);
        }
        m_files.EndFiles(index);
    }

    void Read(std::size_t index, std::vector<std::wstring>& folders,
              std::vector<std::wstring>& files) {
        WIN32_FIND_DATAW entry;
        const FindHandle find(FindFirst(m_root + m_files.FolderPath(index) + L'*', entry));
        if (find.get() == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // The root of a drive has no "." entry: empty is not a failure.
            if (error != ERROR_FILE_NOT_FOUND) Unreadable(m_files.FolderPath(index), error);
            return;
        }
        do {
            switch (KindOf(index, entry)) {
                case Kind::Folder:
                    folders.emplace_back(entry.cFileName);
                    break;
                case Kind::File:
                    files.emplace_back(entry.cFileName);
                    break;
                case Kind::Skipped:
                    break;
            }
        } while (FindNextFileW(find.get(), &entry));
        const DWORD error = GetLastError();
        if (error != ERROR_NO_MORE_FILES) Unreadable(m_files.FolderPath(index), error);
    }

    // Folders are walked whatever their attributes, but never through a
    // junction or a link: it could lead back up the tree. Files marked
    // hidden or system are left out; a link to a file is listed and copied
    // as the file it points to.
    Kind KindOf(std::size_t index, const WIN32_FIND_DATAW& entry) {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") return Kind::Skipped;
        const DWORD attributes = entry.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return Kind::Folder;
            return Skip(index, name, SkipReason::LinkToFolder);
        }
        if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) {
            return Skip(index, name, SkipReason::Hidden);
        }
        if (attributes & FILE_ATTRIBUTE_DEVICE)
            return Skip(index, name, SkipReason::NotRegularFile);
        return Kind::File;
    }

    Kind Skip(std::size_t index, std::wstring_view name, SkipReason reason) {
        if (m_report.skipped) {
            m_report.skipped->push_back(
                {m_rootText + FromNative(m_files.FolderPath(index)) + FromNative(name), reason,
                 Error()});
        }
        return Kind::Skipped;
    }

    void Unreadable(const NativeString& relative, DWORD error) {
        const wxString path = m_rootText + FromNative(relative);
        const Error failure = Error::System(Error::Operation::List, static_cast<long>(error));
        if (m_report.errors) m_report.errors->push_back({path, failure});
        if (m_report.skipped) m_report.skipped->push_back({path, SkipReason::Unreadable, failure});
    }

    const wxString m_rootText;
    std::wstring m_root;
    FileList& m_files;
    const ListingReport& m_report;
};

}  // namespace

void WalkFolder(const wxString& root, FileList& files, const ListingReport& report) {
    Walk(root, files, report).Top();
}
