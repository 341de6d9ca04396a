/*
 * Decides whether a folder is an installed copy and gathers what its removal needs. The checks run
 * in order, from the configuration through the opened folder and its name to the file list, and
 * the first that fails sets the refusal and returns. What was filled in by then stays in the
 * result, so a caller must test the refusal before using the plan.
 */
#include "uninstall/installed_copy.h"

#include <algorithm>

#include "platform/path_separator.h"

UninstallPreparation PrepareUninstall(const wxString& folder,
                                      const std::vector<wxString>& languages) {
    UninstallPreparation ready;
    UninstallRefusal& refusal = ready.refusal;
    const wxString path = WithTrailingSeparator(folder);
    // The wizard's own loader and rules: a config.xml it would refuse
    // cannot say what it installed.
    MediumConfigLoad load = LoadMediumConfig(path, languages);
    if (load.refusal) {
        refusal.why = UninstallRefusal::Why::ConfigRefused;
        return ready;
    }
    ready.config = load.config;

    // Assigns and tests in one step: the error stays empty when the folder opens.
    if ((refusal.error = InstalledTree::Open(path, ready.tree))) {
        refusal.why = UninstallRefusal::Why::CannotOpen;
        return ready;
    }
    const InstalledTreeFacts facts = ready.tree->Facts();
    if (facts.fileSystemRoot || facts.readOnly) {
        refusal.why = UninstallRefusal::Why::OnMedium;
        return ready;
    }
    UninstallPlan& plan = ready.plan;
    // Languages may share an AppName and differ in ShortcutPath, so every match is gathered. Two
    // languages with the same pair add one path.
    for (const InstalledNames& names : load.everyReadersNames) {
        if (names.appName != facts.name) continue;
        if (std::find(plan.shortcutPaths.begin(), plan.shortcutPaths.end(), names.shortcutPath) ==
            plan.shortcutPaths.end()) {
            plan.shortcutPaths.push_back(names.shortcutPath);
        }
    }
    // Any match adds a path, even an empty one, so an empty list means that no language gives the
    // folder's name.
    if (plan.shortcutPaths.empty()) {
        refusal.why = UninstallRefusal::Why::NotNamedAfterApp;
        return ready;
    }
    plan.folder = path;
    plan.appName = facts.name;

    const MediumListFile list = ReadMediumList(path);
    switch (list.state) {
        case MediumListFile::State::Absent:
            refusal.why = UninstallRefusal::Why::ListMissing;
            return ready;
        case MediumListFile::State::Unreadable:
        case MediumListFile::State::TooLarge:
            refusal.why = UninstallRefusal::Why::ListUnreadable;
            refusal.error = list.error;
            return ready;
        case MediumListFile::State::Read:
            break;
    }
    // A single malformed line refuses the whole list, so no removal starts from a partly
    // understood one.
    if (!list.list->malformed.empty()) {
        refusal.why = UninstallRefusal::Why::ListMalformed;
        for (const MediumList::Malformed& line : list.list->malformed) {
            refusal.lines.push_back(line.line);
        }
        std::sort(refusal.lines.begin(), refusal.lines.end());
        return ready;
    }
    plan.list = list.list;
    // Kept because the list has no entry for itself; its removal is checked against this digest.
    plan.listDigest = list.digest;
    return ready;
}
