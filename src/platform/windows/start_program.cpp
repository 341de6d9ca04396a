#include "platform/start_program.h"

#include <windows.h>

#include "windows/wide_paths.h"

// Wide, so that no character of the path passes through the ANSI code page.
// A Windows path holds no quote, so quoting it makes it one argument.
Error StartProgram(const wxString& path, const wxString& folder) {
    const std::wstring program = ToWide(path);
    const std::wstring workingFolder = folder.empty() ? std::wstring() : ToWide(folder);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                        &process)) {
        return Error::System(Error::Operation::Start, static_cast<long>(GetLastError()));
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return Error();
}
