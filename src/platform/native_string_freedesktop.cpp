/*
 * Forwards both conversions to the file system text helpers; the view is copied first because it
 * need not be null-terminated.
 */
#include "platform/native_string.h"
#include "platform/posix_text_freedesktop.h"

NativeString ToNative(const wxString& path) { return ToFileSystem(path); }

wxString FromNative(NativeStringView path) { return FromFileSystem(std::string(path).c_str()); }
