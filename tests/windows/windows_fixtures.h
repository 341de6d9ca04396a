#pragma once

// What the Windows tests need beyond the shared fixtures: registry keys of
// their own, in wide characters.

#include <windows.h>

#include <random>
#include <string>

#include "fixtures.h"

namespace windows_test {

using namespace test_fixtures;

inline fs::path Utf8(const char* text) { return fs::u8path(text); }

inline std::wstring RandomName(const wchar_t* prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    return prefix + std::to_wstring(random());
}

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
