// A program for the medium of the end-to-end tests: it writes how it was
// started (its command line and working folder, UTF-8) to "started.txt"
// beside itself, so a test can tell that "Run from CD" reached it.
#include <windows.h>

#include <string>

int main() {
    std::wstring self(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    wchar_t folder[32768] = L"";
    GetCurrentDirectoryW(32768, folder);
    const std::wstring text = std::wstring(GetCommandLineW()) + L"\n" + folder + L"\n";
    const std::wstring out = self.substr(0, self.rfind(L'\\') + 1) + L"started.txt";

    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();

    const HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
