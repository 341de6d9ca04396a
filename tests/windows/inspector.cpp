// Reads and presses what is on a Windows screen, for the end-to-end tests
// under Wine: the job the accessibility bus does on Linux.
//
//   inspector windows            every visible top-level window and its
//                                controls, one a line (see Print below)
//   inspector click HWND         presses a button (BM_CLICK, posted)
//   inspector settext HWND HEX   sets a control's text, given as UTF-16LE hex
//   inspector text HWND          a control's text, read back (WM_GETTEXT)
//   inspector close HWND         asks a window to close
//   inspector link PATH-HEX      target, working folder and description of
//                                a shell link, one a line
//   inspector resources PATH-HEX an executable's resources: "type N" for
//                                every type, "icon WxH BITS" for every
//                                entry of every icon group, then
//                                "version KEY\tVALUE" for the version
//                                resource's fixed numbers and texts, then
//                                "manifest" and the manifest's text
//
// Output is UTF-8; control characters in texts are written as \n, \t, \\.
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string Escaped(const std::wstring& text) {
    std::string out;
    for (const char c : Utf8(text)) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

void Write(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Another process's controls answer WM_GETTEXT only when asked directly.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
        return std::wstring();
    }
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 2000, &got)) {
        return std::wstring();
    }
    text.resize(got);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

std::string Handle(HWND window) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    return text;
}

HWND ParseHandle(const wchar_t* text) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(text, nullptr, 16)));
}

// W <hwnd> <pid> <class>\t<title>
//  C <hwnd> <visible> <enabled> <id> <class>\t<text>
BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    Write(" C " + Handle(child) + ' ' + (IsWindowVisible(child) ? '1' : '0') + ' ' +
          (IsWindowEnabled(child) ? '1' : '0') + ' ' + std::to_string(GetDlgCtrlID(child)) + ' ' +
          Escaped(ClassOf(child)) + '\t' + Escaped(TextOf(child)));
    return TRUE;
}

BOOL CALLBACK PrintTop(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    Write("W " + Handle(window) + ' ' + std::to_string(pid) + ' ' + Escaped(ClassOf(window)) +
          '\t' + Escaped(TextOf(window)));
    EnumChildWindows(window, PrintChild, 0);
    return TRUE;
}

std::wstring FromHex(const wchar_t* hex) {
    std::wstring text;
    for (std::size_t i = 0; hex[i] && hex[i + 1] && hex[i + 2] && hex[i + 3]; i += 4) {
        const std::wstring unit(hex + i, 4);
        // Little-endian byte pairs.
        const unsigned low =
            static_cast<unsigned>(std::wcstoul(unit.substr(0, 2).c_str(), nullptr, 16));
        const unsigned high =
            static_cast<unsigned>(std::wcstoul(unit.substr(2, 2).c_str(), nullptr, 16));
        text += static_cast<wchar_t>(low | (high << 8));
    }
    return text;
}

int PrintLink(const std::wstring& path) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    int status = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
        wchar_t text[INFOTIPSIZE] = L"";
        link->GetPath(text, INFOTIPSIZE, nullptr, SLGP_RAWPATH);
        Write(Escaped(text));
        text[0] = L'\0';
        link->GetWorkingDirectory(text, INFOTIPSIZE);
        Write(Escaped(text));
        text[0] = L'\0';
        link->GetDescription(text, INFOTIPSIZE);
        Write(Escaped(text));
        status = 0;
    }
    if (file) file->Release();
    if (link) link->Release();
    CoUninitialize();
    return status;
}

// Resource types and names come as integers or strings.
std::string Name(LPWSTR name) {
    if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<UINT_PTR>(name));
    return Escaped(name);
}

BOOL CALLBACK PrintType(HMODULE, LPWSTR type, LONG_PTR) {
    Write("type " + Name(type));
    return TRUE;
}

#pragma pack(push, 2)
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
struct GroupHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

BOOL CALLBACK PrintIconGroup(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR) {
    HRSRC found = FindResourceW(module, name, type);
    const auto* header =
        found ? static_cast<const GroupHeader*>(LockResource(LoadResource(module, found)))
              : nullptr;
    if (!header) return TRUE;
    const auto* entries = reinterpret_cast<const GroupEntry*>(header + 1);
    for (WORD i = 0; i < header->count; ++i) {
        // 0 stands for 256.
        const int width = entries[i].width ? entries[i].width : 256;
        const int height = entries[i].height ? entries[i].height : 256;
        Write("icon " + std::to_string(width) + "x" + std::to_string(height) + " " +
              std::to_string(entries[i].bits));
    }
    return TRUE;
}

BOOL CALLBACK PrintManifest(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR) {
    HRSRC found = FindResourceW(module, name, type);
    const void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
    if (!data) return TRUE;
    Write("manifest");
    std::fwrite(data, 1, SizeofResource(module, found), stdout);
    std::fputc('\n', stdout);
    return TRUE;
}

// Read back the way Windows' Properties read it, not from the raw resource.
void PrintVersion(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        Write("version fixed\t" + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
              std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
              std::to_string(LOWORD(fixed->dwFileVersionLS)));
    }
    for (const wchar_t* key : {L"FileDescription", L"FileVersion", L"ProductName",
                               L"ProductVersion", L"LegalCopyright", L"OriginalFilename"}) {
        wchar_t* value = nullptr;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
        if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) &&
            value) {
            Write("version " + Utf8(key) + "\t" + Escaped(value));
        }
    }
}

int PrintResources(const std::wstring& path) {
    PrintVersion(path);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return 1;
    EnumResourceTypesW(module, PrintType, 0);
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), PrintIconGroup, 0);  // RT_GROUP_ICON
    EnumResourceNamesW(module, MAKEINTRESOURCEW(24), PrintManifest, 0);   // RT_MANIFEST
    FreeLibrary(module);
    return 0;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 2) return 2;
    const std::wstring command = argv[1];
    int status = 0;
    if (command == L"windows") {
        EnumWindows(PrintTop, 0);
    } else if (command == L"click" && argc == 3) {
        status = PostMessageW(ParseHandle(argv[2]), BM_CLICK, 0, 0) ? 0 : 1;
    } else if (command == L"settext" && argc == 4) {
        const std::wstring text = FromHex(argv[3]);
        DWORD_PTR result = 0;
        status = SendMessageTimeoutW(ParseHandle(argv[2]), WM_SETTEXT, 0,
                                     reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                                     &result) &&
                         result
                     ? 0
                     : 1;
    } else if (command == L"text" && argc == 3) {
        Write(Escaped(TextOf(ParseHandle(argv[2]))));
    } else if (command == L"close" && argc == 3) {
        status = PostMessageW(ParseHandle(argv[2]), WM_CLOSE, 0, 0) ? 0 : 1;
    } else if (command == L"link" && argc == 3) {
        status = PrintLink(FromHex(argv[2]));
    } else if (command == L"resources" && argc == 3) {
        status = PrintResources(FromHex(argv[2]));
    } else {
        status = 2;
    }
    std::fflush(stdout);
    LocalFree(argv);
    return status;
}
