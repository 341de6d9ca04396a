#include "platform/program_files.h"

#include "windows/registry.h"

wxString ProgramFilesFolder() {
    std::wstring folder;
    if (!ReadRegistryText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                          L"ProgramFilesDir", folder)) {
        return wxString();
    }
    return wxString(folder);
}
