/*
 * Converts paths between wxString and the system's bytes; the view is copied because it may lack
 * the terminating null.
 */
#include "platform/native_string.h"

#include "posix/file_system_text.h"

NativeString ToNative(const wxString& path) { return ToFileSystem(path); }

wxString FromNative(NativeStringView path) { return FromFileSystem(std::string(path).c_str()); }
