#pragma once

// The form the operating system spells paths in. An implementation must
// convert between it and text without loss: every name a walk reads must
// lead back to the same file when handed to the system again.

#include <wx/string.h>

#include <string>
#include <string_view>

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif
using NativeString = std::basic_string<NativeChar>;
using NativeStringView = std::basic_string_view<NativeChar>;

// The separator inside native relative paths.
inline constexpr NativeChar kNativeSeparator =
#ifdef _WIN32
    L'\\';
#else
    '/';
#endif

NativeString ToNative(const wxString& path);
wxString FromNative(NativeStringView path);
