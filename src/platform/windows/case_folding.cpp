#include "system/case_folding.h"

#include <windows.h>

// NTFS and FAT compare names by their upper case, the same for every user.
NativeString FoldedName(NativeStringView name) {
    NativeString folded(name.size(), L'\0');
    const int length = static_cast<int>(name.size());
    if (length == 0 || LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), length,
                                     folded.data(), length, nullptr, nullptr, 0) == 0) {
        folded.assign(name);
        if (length > 0) CharUpperBuffW(folded.data(), static_cast<DWORD>(length));
    }
    return folded;
}
