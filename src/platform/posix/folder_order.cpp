/*
 * Appends a folder's entry names in the order readdir gives them, unsorted; a folder that cannot
 * be opened adds nothing.
 */
#include <dirent.h>

#include "posix/file_system_text.h"
#include "system/disc_layout.h"

void ReadFolderOrder(const wxString& folder, std::vector<NativeString>& names) {
    DIR* dir = opendir(ToFileSystem(folder).c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        names.emplace_back(name);
    }
    closedir(dir);
}
