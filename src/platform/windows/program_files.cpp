#include <windows.h>
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include "platform/program_files.h"
#include "windows/folder_probe.h"
#include "windows/registry.h"

namespace {

// %LOCALAPPDATA%\Programs, the per-user counterpart of Program Files. Not
// made here: the wizard offers to make a missing destination.
wxString UserProgramFiles() {
    wxString folder;
    PWSTR path = nullptr;
    if (SUCCEEDED(
            SHGetKnownFolderPath(FOLDERID_UserProgramFiles, KF_FLAG_DONT_VERIFY, nullptr, &path))) {
        folder = path;
    }
    CoTaskMemFree(path);
    path = nullptr;
    if (folder.empty() && SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY,
                                                         nullptr, &path))) {
        folder = wxString(path) + "\\Programs";
    }
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

// Program Files needs administrator rights, which a setup program started
// normally does not have under User Account Control (the manifest asks for
// none): then the user's own programs folder, as ~/.local/opt on Linux.
wxString ProgramFilesFolder() {
    std::wstring folder;
    if (ReadRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                         L"ProgramFilesDir", folder) == ERROR_SUCCESS &&
        MayCreateFolderIn(wxString(folder))) {
        return wxString(folder);
    }
    return UserProgramFiles();
}
