#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/file_listing.h"
#include "platform/path_separator.h"
#include "platform/wide_paths_windows.h"

namespace {

enum class Kind { Skip, File, Folder };

// Folders are walked whatever their attributes, but never through a
// junction or a link: it could lead back up the tree, and the walk must end.
// Files marked hidden or system are left out; a link to a file is listed and
// copied as the file it points to.
Kind KindOf(const WIN32_FIND_DATAW& entry) {
    const std::wstring_view name = entry.cFileName;
    if (name == L"." || name == L"..") return Kind::Skip;
    const DWORD attributes = entry.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? Kind::Skip : Kind::Folder;
    }
    if (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) return Kind::Skip;
    return Kind::File;
}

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
    // The short names are never needed; systems that do not know the
    // cheaper query get the standard one.
    HANDLE handle = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER) {
        handle = FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &entry,
                                  FindExSearchNameMatch, nullptr, 0);
    }
    return handle;
}

class Walk {
  public:
    Walk(const wxString& root, FileList& files, std::vector<ListingError>* errors)
        : m_rootText(root), m_root(ExtendedPath(ToWide(root))), m_files(files), m_errors(errors) {
        if (!m_root.empty() && m_root.back() != L'\\') m_root += L'\\';
    }

    // `relative` is empty or ends with a backslash.
    void Folder(const std::wstring& relative) {
        std::vector<std::wstring> folders;
        std::vector<std::wstring> files;
        if (!Read(relative, folders, files)) return;

        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        for (const std::wstring& name : folders) Folder(relative + name + L'\\');
        for (const std::wstring& name : files) {
            const wxScopedCharBuffer utf8 = wxString(relative + name).utf8_str();
            m_files.Add(std::string_view(utf8.data(), utf8.length()));
        }
    }

  private:
    // The search is closed before the subfolders are walked, so the depth of
    // the tree never costs open handles.
    bool Read(const std::wstring& relative, std::vector<std::wstring>& folders,
              std::vector<std::wstring>& files) {
        WIN32_FIND_DATAW entry;
        const FindHandle find(FindFirst(m_root + relative + L'*', entry));
        if (find.get() == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // The root of a drive has no "." entry: empty is not a failure.
            if (error == ERROR_FILE_NOT_FOUND) return true;
            Fail(relative, error);
            return false;
        }
        do {
            switch (KindOf(entry)) {
                case Kind::Folder:
                    folders.emplace_back(entry.cFileName);
                    break;
                case Kind::File:
                    files.emplace_back(entry.cFileName);
                    break;
                case Kind::Skip:
                    break;
            }
        } while (FindNextFileW(find.get(), &entry));
        const DWORD error = GetLastError();
        if (error != ERROR_NO_MORE_FILES) Fail(relative, error);
        return true;
    }

    void Fail(const std::wstring& relative, DWORD error) {
        if (m_errors) m_errors->push_back({m_rootText + wxString(relative), ErrorText(error)});
    }

    const wxString m_rootText;
    std::wstring m_root;
    FileList& m_files;
    std::vector<ListingError>* m_errors;
};

}  // namespace

int ListFiles(const wxString& folder, FileList& files, std::vector<ListingError>* errors) {
    const std::size_t before = files.Count();
    Walk(WithTrailingSeparator(folder), files, errors).Folder(std::wstring());
    return static_cast<int>(files.Count() - before);
}

int ListFiles(const wxString& folder, wxArrayString& files, std::vector<ListingError>* errors) {
    const wxString text = WithTrailingSeparator(folder);
    FileList list;
    const int added = ListFiles(text, list, errors);
    for (std::size_t i = 0; i < list.Count(); ++i) files.Add(text + list.Text(i));
    return added;
}

wxString FileList::Text(std::size_t i) const {
    const std::string_view native = Native(i);
    return wxString::FromUTF8(native.data(), native.size());
}
