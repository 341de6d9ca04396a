/*
 * Reads one text value in steps: open the key, fetch the data into a buffer that grows as needed,
 * check the type, cut at the first NUL, expand variables. Each step can end the read with a code,
 * and the caller's `text` is assigned only after the last one.
 */
#include "windows/registry.h"

namespace {

// Owns an open key and closes it on every way out of the reader.
class Key {
  public:
    Key(HKEY root, const wchar_t* subkey)
        : m_opened(RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE, &m_key)) {
        if (m_opened != ERROR_SUCCESS) m_key = nullptr;
    }
    ~Key() {
        if (m_key) RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY get() const { return m_key; }
    LONG opened() const { return m_opened; }

  private:
    // Must stay declared before m_opened: members are initialized in this order, and m_opened's
    // initializer writes the handle into m_key.
    HKEY m_key = nullptr;
    LONG m_opened;
};

// %NAME% references replaced by the environment's values; ERROR_SUCCESS or
// the system's code.
long Expand(const std::wstring& value, std::wstring& expanded) {
    // The sizes returned count characters including the closing NUL, hence the resize to `needed -
    // 1` below: 5 means four characters of text.
    DWORD size = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    for (;;) {
        if (size == 0) return static_cast<long>(GetLastError());
        expanded.assign(size, L'\0');
        const DWORD needed = ExpandEnvironmentStringsW(value.c_str(), expanded.data(), size);
        if (needed == 0) return static_cast<long>(GetLastError());
        if (needed <= size) {
            expanded.resize(needed - 1);
            return ERROR_SUCCESS;
        }
        // The environment can change between the two calls, so the larger size is tried next.
        size = needed;
    }
}

}  // namespace

long ReadRegistryText(HKEY root, const wchar_t* subkey, const wchar_t* name, std::wstring& text) {
    const Key key(root, subkey);
    if (!key.get()) return key.opened();

    DWORD type = 0;
    DWORD bytes = 0;
    std::wstring value;
    // Without a buffer this only reports the size in bytes.
    LONG result = RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &bytes);
    // The value may grow between the two calls; ask again until it fits.
    while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
        // The extra character keeps the buffer from being empty: 6 bytes give 4 characters, 0
        // bytes give 1.
        value.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
        result = RegQueryValueExW(key.get(), name, nullptr, &type,
                                  reinterpret_cast<BYTE*>(value.data()), &size);
        if (result == ERROR_SUCCESS) {
            bytes = size;
            break;
        }
        // With ERROR_MORE_DATA the call has stored the size it needs, which sizes the next round.
        bytes = size;
    }
    if (result != ERROR_SUCCESS) return result;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;

    // The stored data need not end with a NUL, or may hold one early.
    value.resize(bytes / sizeof(wchar_t));
    const std::size_t end = value.find(L'\0');
    if (end != std::wstring::npos) value.resize(end);

    if (type == REG_EXPAND_SZ) {
        std::wstring expanded;
        if (const long code = Expand(value, expanded)) return code;
        value.swap(expanded);
    }
    // Tested after expansion, so text that expands to nothing is refused as well.
    if (value.empty()) return ERROR_INVALID_DATA;
    text = value;
    return ERROR_SUCCESS;
}
