#pragma once

#include <wx/translation.h>

// Fixed texts of the shell, the pages and the progress dialog, spelled
// exactly as written in English. Each is marked for the template
// (po/ostrel.pot) and passes through wxGetTranslation where it is shown.
namespace Text {
inline constexpr const char* Completed =
    wxTRANSLATE("The installation has been successfully completed.");
// TRANSLATORS: under the sentence above: the application's name, then the
// folder it was installed in, on a line of its own.
inline constexpr const char* InstalledIn = wxTRANSLATE("%s was installed in this folder:\n%s");
// TRANSLATORS: the end box's check box; %s is the application's name.
inline constexpr const char* StartNow = wxTRANSLATE("&Start %s now");
inline constexpr const char* RunFromCD = wxTRANSLATE("&Run from CD");
inline constexpr const char* NotStarted = wxTRANSLATE("The program could not be started.");
inline constexpr const char* Disagree = wxTRANSLATE("&Disagree");
inline constexpr const char* Agree = wxTRANSLATE("&Agree");
inline constexpr const char* QuitCaption = wxTRANSLATE("Quit");
inline constexpr const char* QuitQuestion = wxTRANSLATE("Quit installation?");
inline constexpr const char* Browse = wxTRANSLATE("B&rowse...");
inline constexpr const char* ChooseDirectory = wxTRANSLATE("Choose a directory");
inline constexpr const char* CreateQuestion =
    wxTRANSLATE("Directory does not exist. Would you like to create it?");
// TRANSLATORS: the product's name, best left as it is.
inline constexpr const char* CreateCaption = wxTRANSLATE("Ostrel");
inline constexpr const char* InvalidDestination = wxTRANSLATE("Please choose a valid destination.");
inline constexpr const char* ErrorCaption = wxTRANSLATE("Error");
inline constexpr const char* ConfigRefused =
    wxTRANSLATE("Problem encountered loading config.xml\nApplication will now exit.");
// The destination page's space figures and Finish's refusals; %s is a
// size such as "21.5 MB", or a folder and the system's reason.
inline constexpr const char* SpaceRequired = wxTRANSLATE("Space required: %s");
inline constexpr const char* SpaceAvailable = wxTRANSLATE("Space available: %s");
// TRANSLATORS: under the two space figures when they do not fit; %s is
// the size still missing, such as "2.4 MB".
inline constexpr const char* SpaceShort = wxTRANSLATE("Not enough space here: %s more is needed.");
inline constexpr const char* NotEnoughSpace =
    wxTRANSLATE("There is not enough free space on the disk for this installation.");
inline constexpr const char* CannotWrite = wxTRANSLATE("Cannot write to the folder '%s' (%s).");
// TRANSLATORS: sizes in bytes and in units of 1000 bytes, as disks are
// sold; %s is the number.
inline constexpr const char* Bytes = wxTRANSLATE("%s B");
inline constexpr const char* Kilobytes = wxTRANSLATE("%s kB");
inline constexpr const char* Megabytes = wxTRANSLATE("%s MB");
inline constexpr const char* Gigabytes = wxTRANSLATE("%s GB");
inline constexpr const char* Terabytes = wxTRANSLATE("%s TB");
// TRANSLATORS: the decimal separator of sizes such as 2.5 MB: a comma in
// most European languages.
inline constexpr const char* DecimalSeparator = wxTRANSLATE(".");
inline constexpr const char* CopyingTitle = wxTRANSLATE("Copying...");
inline constexpr const char* CopyingMessage = wxTRANSLATE("Please wait, file copy in progress.");
// TRANSLATORS: under the copy's message: the amount copied of the whole,
// each %s a size such as "12.4 MB".
inline constexpr const char* BytesOfTotal = wxTRANSLATE("%s of %s");
// TRANSLATORS: what a screen reader says for the copy's progress bar.
inline constexpr const char* CopyProgressName = wxTRANSLATE("Copy progress");
inline constexpr const char* StopQuestion =
    wxTRANSLATE("Stop the installation? What was installed so far is removed.");
inline constexpr const char* Cancelled =
    wxTRANSLATE("The installation was cancelled. Nothing was installed.");
inline constexpr const char* NoSpace = wxTRANSLATE(
    "There is not enough space on the disk for the installation. Nothing was installed.");
inline constexpr const char* NotInstalled =
    wxTRANSLATE("The installation could not be completed. Nothing was installed.");
// TRANSLATORS: %s is the file's path on the medium, then the system's reason.
inline constexpr const char* CannotRead = wxTRANSLATE("The file '%s' cannot be read:\n%s");
inline constexpr const char* TryAgain = wxTRANSLATE("Try Again");
inline constexpr const char* SkipFile = wxTRANSLATE("Skip File");
inline constexpr const char* CancelInstallation = wxTRANSLATE("Cancel Installation");
// TRANSLATORS: a check box under the question about a file that cannot be
// read: the answer then holds for every later such file.
inline constexpr const char* SameForEveryFile =
    wxTRANSLATE("Do the same for every file that cannot be read");
// The toolkit's labels of a box's details area (RichBox), which the
// toolkit's own catalogues lack in some of our languages.
// TRANSLATORS: the toolkit's button that opens a box's details.
inline constexpr const char* SeeDetails = wxTRANSLATE("&See details");
// TRANSLATORS: the same button once the details are open.
inline constexpr const char* HideDetails = wxTRANSLATE("&Hide details");
// TRANSLATORS: the name of the uninstaller's menu entry; %s is the
// application's name.
inline constexpr const char* UninstallApp = wxTRANSLATE("Uninstall %s");
// The medium's list of files (SHA256SUMS): a file whose content is not the
// listed one, and Finish's refusals. TRANSLATORS: keep "SHA256SUMS", the
// file's name; %s is the file's path on the medium, then why.
inline constexpr const char* Damaged = wxTRANSLATE("The file '%s' is damaged:\n%s");
inline constexpr const char* ListedFilesMissing = wxTRANSLATE(
    "These files named in the medium's list (SHA256SUMS) are missing from the medium. Nothing "
    "was installed.");
// TRANSLATORS: %s is one line number or several, such as "3, 7".
inline constexpr const char* ListMalformed = wxTRANSLATE(
    "The medium's list of files (SHA256SUMS) is damaged at line %s, so the medium cannot be "
    "checked. Nothing was installed.");
inline constexpr const char* ListUnreadable = wxTRANSLATE(
    "The medium's list of files (SHA256SUMS) cannot be read, so the medium cannot be checked. "
    "Nothing was installed.");
}  // namespace Text
