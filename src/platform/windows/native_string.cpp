#include "platform/native_string.h"

// wxString holds UTF-16 here, as the system does: nothing is converted.
NativeString ToNative(const wxString& path) { return path.ToStdWstring(); }

wxString FromNative(NativeStringView path) { return wxString(path.data(), path.size()); }
