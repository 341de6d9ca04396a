#include "uninstall/uninstaller.h"

#include <algorithm>
#include <set>
#include <string>

#include "config/medium_names.h"
#include "platform/folders.h"
#include "platform/path_separator.h"
#include "platform/programs_folders.h"
#include "platform/shortcut.h"

namespace {

// The shortcut's file name PlaceShortcuts gives the uninstaller's entry.
const char* const kUninstallName = "Uninstall";

// Files a second run needs, removed last, the uninstaller itself the very
// last: a run cut short before them can be run again and finish.
bool NeededToRunAgain(const std::string& path) {
    return path == MediumName::Config || path == MediumName::Uninstaller;
}

// True when `target` lies in the folder `tree` holds: some folder above it
// is that one, wherever links on the way lead.
bool LeadsInto(const wxString& target, const InstalledTree& tree) {
    wxString folder = target;
    for (;;) {
        const int cut = folder.Find(PathSeparator(), true);
        if (cut == wxNOT_FOUND || cut == 0) return false;
        folder.Truncate(static_cast<std::size_t>(cut));
        if (tree.IsThisFolder(folder)) return true;
    }
}

class Removal {
  public:
    Removal(const UninstallPlan& plan, InstalledTree& tree, UninstallObserver& observer)
        : m_plan(plan), m_tree(tree), m_observer(observer) {}

    UninstallResult Run() {
        const std::vector<MediumList::Entry>& entries = m_plan.list->entries;
        m_observer.OnBegin(entries.size());
        // Deeper files first: a grammar config.xml names beside it stays
        // as long as the rest can.
        std::vector<const MediumList::Entry*> order;
        for (const MediumList::Entry& entry : entries) {
            if (!NeededToRunAgain(entry.path)) order.push_back(&entry);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
            return std::count(a->path.begin(), a->path.end(), '/') >
                   std::count(b->path.begin(), b->path.end(), '/');
        });
        for (const MediumList::Entry* entry : order) RemoveListed(entry->path, entry->digest);

        RemoveShortcuts();

        // The list, which does not list itself, goes while it is still the
        // one read; the uninstaller last.
        RemoveNeeded(MediumName::Config);
        RemoveListed(MediumName::FileList, m_plan.listDigest, false);
        RemoveNeeded(MediumName::Uninstaller);

        const std::set<wxString> failed = FailedPaths();
        for (const LeftEntry& left : m_tree.RemoveEmptyFolders()) {
            if (left.error) {
                m_result.failures.push_back({left.path, left.error});
            } else if (!failed.count(left.path)) {
                m_result.kept.push_back(left.path);
            }
        }
        Error error;
        m_result.folderRemoved = m_tree.RemoveWhenEmpty(error);
        if (error) m_result.failures.push_back({m_plan.folder, error});
        return m_result;
    }

  private:
    void RemoveListed(const std::string& path, const Sha256Digest& digest, bool tell = true) {
        Error error;
        const ListedFileState state = m_tree.RemoveIfListed(path, digest, error);
        if (error) m_result.failures.push_back({NativeListPath(path), error});
        if (tell) m_observer.OnListedFile(path, state);
    }

    void RemoveNeeded(const char* name) {
        for (const MediumList::Entry& entry : m_plan.list->entries) {
            if (entry.path == name) RemoveListed(entry.path, entry.digest);
        }
    }

    std::set<wxString> FailedPaths() const {
        std::set<wxString> paths;
        for (const CopyFailure& failure : m_result.failures) paths.insert(failure.path);
        return paths;
    }

    // The program's and the uninstaller's entries in every menu folder the
    // installation may have used, when they lead into this folder; then
    // the menu folder's own levels that ended empty.
    void RemoveShortcuts() {
        ProgramsFolders programs;
        // No menus to look in: none could have been written either.
        if (FindProgramsFolders(programs)) return;
        const wxString sep(PathSeparator());
        const struct {
            const wxString& folder;
            bool own;  // the user's: an entry that stays is reported
        } menus[] = {{programs.user, true}, {programs.allUsers, false}};
        for (const auto& menu : menus) {
            for (const wxString& shortcutPath : m_plan.shortcutPaths) {
                const wxString folder = menu.folder + sep + shortcutPath;
                for (const wxString& name : {m_plan.appName, wxString(kUninstallName)}) {
                    RemoveShortcutInto(folder + sep + name, menu.own);
                }
                RemoveEmptyLevels(menu.folder, shortcutPath);
            }
        }
    }

    void RemoveShortcutInto(const wxString& link, bool own) {
        wxString target;
        if (ShortcutTarget(link, target) || target.empty() || !LeadsInto(target, m_tree)) return;
        if (const Error error = RemoveShortcut(link)) {
            // Everybody's menu is written only by those who may; so is it
            // cleaned.
            if (own) m_result.failures.push_back({link + ShortcutExtension(), error});
            return;
        }
        m_observer.OnShortcutRemoved(link + ShortcutExtension());
    }

    // Never the menu folder itself, which the desktop owns.
    static void RemoveEmptyLevels(const wxString& menu, wxString shortcutPath) {
        const wxString sep(PathSeparator());
        while (!shortcutPath.empty()) {
            if (RemoveEmptyFolder(menu + sep + shortcutPath)) return;
            const int cut = shortcutPath.Find(PathSeparator(), true);
            if (cut == wxNOT_FOUND) return;
            shortcutPath.Truncate(static_cast<std::size_t>(cut));
        }
    }

    const UninstallPlan& m_plan;
    InstalledTree& m_tree;
    UninstallObserver& m_observer;
    UninstallResult m_result;
};

}  // namespace

UninstallResult Uninstall(const UninstallPlan& plan, InstalledTree& tree,
                          UninstallObserver& observer) {
    return Removal(plan, tree, observer).Run();
}
