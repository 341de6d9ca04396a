#pragma once

// Temporary trees and registry keys for the Windows tests, all in wide
// characters.

#include <gtest/gtest.h>
#include <windows.h>
#include <wx/string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

// Test messages show texts as texts.
inline void PrintTo(const wxString& text, std::ostream* out) { *out << text.utf8_str().data(); }

namespace windows_test {

namespace fs = std::filesystem;

inline wxString Wx(const fs::path& path) { return wxString(path.wstring()); }
inline wxString WxFolder(const fs::path& path) { return Wx(path) + "\\"; }
inline fs::path Utf8(const char* text) { return fs::u8path(text); }

inline void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry below `root` as a relative UTF-8 path with '/' between levels,
// folders ending with '/'.
inline std::set<std::string> TreeOf(const fs::path& root) {
    std::set<std::string> entries;
    if (!fs::exists(root)) return entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string relative = fs::relative(entry.path(), root).generic_u8string();
        if (entry.is_directory()) relative += '/';
        entries.insert(relative);
    }
    return entries;
}

inline std::wstring RandomName(const wchar_t* prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    return prefix + std::to_wstring(random());
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    TempFolder() : m_path(fs::temp_directory_path() / RandomName(L"ostrel-test-")) {
        fs::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(m_path, ignored)) {
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const char* utf8) const { return m_path / fs::u8path(utf8); }

  private:
    fs::path m_path;
};

// A key of our own below HKEY_CURRENT_USER\Software, deleted afterwards.
class TestKey {
  public:
    TestKey() : m_name(L"Software\\OstrelTests\\" + RandomName(L"key-")) {
        RegCreateKeyExW(HKEY_CURRENT_USER, m_name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &m_key, nullptr);
    }
    ~TestKey() {
        RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_name.c_str());
    }
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    HKEY get() const { return m_key; }
    const std::wstring& name() const { return m_name; }

    // A subkey, made on first use.
    HKEY Sub(const wchar_t* path) {
        HKEY sub = nullptr;
        RegCreateKeyExW(m_key, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
        return sub;
    }

  private:
    std::wstring m_name;
    HKEY m_key = nullptr;
};

inline void SetText(HKEY key, const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ) {
    RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Points a predefined root key (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE) of
// this process at another key for the life of the object.
class RootOverride {
  public:
    RootOverride(HKEY root, HKEY replacement) : m_root(root) {
        m_ok = RegOverridePredefKey(root, replacement) == ERROR_SUCCESS;
    }
    ~RootOverride() { RegOverridePredefKey(m_root, nullptr); }
    RootOverride(const RootOverride&) = delete;
    RootOverride& operator=(const RootOverride&) = delete;
    bool ok() const { return m_ok; }

  private:
    HKEY m_root;
    bool m_ok;
};

}  // namespace windows_test
