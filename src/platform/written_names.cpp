/*
 * Counts the names written to each folder, so that two names landing on one file can be noticed.
 * AddFolder maps a path to a record key and a case rule; Find returns that entry, which the other
 * methods take to reach the shared counts.
 */
#include "system/written_names.h"

#include "system/case_folding.h"

void WrittenNames::AddFolder(const NativeString& relative, FolderIdentity identity,
                             bool foldsCase) {
    // A folder already made under another path is one reached through a
    // link: both paths share one record of the names written.
    const auto [first, isNew] = m_folderKeys.emplace(identity, relative);
    // If "b" leads to the folder first added as "a", both paths get the key "a". The entry for "a"
    // is written here as well, because a folder that keeps case gets none when first added.
    if (!isNew) {
        m_folders[first->second] = {first->second, foldsCase};
        m_folders[relative] = {first->second, foldsCase};
    } else if (foldsCase) {
        m_folders[relative] = {relative, true};
    }
}

const WrittenNames::Folder* WrittenNames::Find(const NativeString& relative) const {
    const auto folder = m_folders.find(relative);
    return folder == m_folders.end() ? nullptr : &folder->second;
}

NativeString WrittenNames::Key(const Folder& folder, NativeStringView name) const {
    return folder.folds ? FoldedName(name) : NativeString(name);
}

void WrittenNames::Written(const Folder& folder, NativeStringView name) {
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_written[folder.key][Key(folder, name)];
}

bool WrittenNames::WroteAs(const Folder& folder, NativeStringView name) const {
    const auto names = m_written.find(folder.key);
    if (names == m_written.end()) return false;
    const auto count = names->second.find(Key(folder, name));
    // One write is the name's own; a second under the same key means another name fell on it.
    return count != names->second.end() && count->second > 1;
}

bool WrittenNames::Claim(const Folder& folder, NativeStringView name) {
    // A new key starts at zero, so just the first claim returns true. Later claims still raise the
    // count.
    return ++m_written[folder.key][Key(folder, name)] == 1;
}
