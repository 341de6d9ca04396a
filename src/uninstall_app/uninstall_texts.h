#pragma once

#include <wx/translation.h>

// The uninstaller's own texts, spelled exactly as written in English; each
// passes through wxGetTranslation where it is shown.
namespace UninstallText {
// TRANSLATORS: the uninstaller's one question; the first %s is the
// application's name, the second the folder it is installed in.
inline constexpr const char* Question = wxTRANSLATE(
    "Remove %s from this computer?\n\nThe files installed in '%s' and the menu entries are "
    "removed. Files you added or changed there are kept.");
// TRANSLATORS: %s is the application's name.
inline constexpr const char* Removed = wxTRANSLATE("%s has been removed from this computer.");
// TRANSLATORS: %s is the application's name.
inline constexpr const char* NotAllRemoved = wxTRANSLATE("%s could not be removed completely.");
// TRANSLATORS: %s is the installed folder; the files follow, one a line.
inline constexpr const char* Kept = wxTRANSLATE(
    "These files were kept in '%s', since they were added or changed after the installation:");
// TRANSLATORS: each line that follows is a file, folder or menu entry and
// the system's reason.
inline constexpr const char* CouldNotRemove = wxTRANSLATE("These could not be removed:");
// The refusals: nothing is removed. TRANSLATORS: %s is the folder the
// uninstaller was started in, then the application's name.
inline constexpr const char* NotInstalledCopy = wxTRANSLATE(
    "The folder '%s' is not an installed copy of %s: an installation's folder is named after "
    "the application. Nothing was removed.");
// TRANSLATORS: %s is the folder, then the application's name.
inline constexpr const char* OnMedium = wxTRANSLATE(
    "The folder '%s' is on the medium %s came on, not an installed copy. Start the uninstaller "
    "from the menu or from the installed folder. Nothing was removed.");
// TRANSLATORS: keep "config.xml", the file's name; %s is the folder.
inline constexpr const char* NoUsableConfig = wxTRANSLATE(
    "The folder '%s' holds no usable config.xml, so it cannot be told what was installed "
    "there. Nothing was removed.");
// TRANSLATORS: keep "SHA256SUMS", the file's name; %s is the folder.
inline constexpr const char* NoUsableList = wxTRANSLATE(
    "The folder '%s' holds no usable list of the installed files (SHA256SUMS), so it cannot "
    "be told which files are the application's. Nothing was removed.");
// TRANSLATORS: %s is the folder, then the system's reason.
inline constexpr const char* CannotOpen =
    wxTRANSLATE("The folder '%s' cannot be opened:\n%s\nNothing was removed.");
}  // namespace UninstallText
