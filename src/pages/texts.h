#pragma once

#include <wx/translation.h>

// Fixed texts of the shell, the pages and the progress dialog, spelled
// exactly as written in English. Each is marked for the template
// (po/ostrel.pot) and passes through wxGetTranslation where it is shown.
namespace Text {
inline constexpr const char* Completed =
    wxTRANSLATE("The installation has been successfully completed.");
inline constexpr const char* RunFromCD = wxTRANSLATE("Run from CD");
inline constexpr const char* NotStarted = wxTRANSLATE("The program could not be started.");
inline constexpr const char* Disagree = wxTRANSLATE("&Disagree");
inline constexpr const char* Agree = wxTRANSLATE("&Agree");
inline constexpr const char* QuitCaption = wxTRANSLATE("Quit");
inline constexpr const char* QuitQuestion = wxTRANSLATE("Quit installation?");
inline constexpr const char* Browse = wxTRANSLATE("Browse...");
inline constexpr const char* ChooseDirectory = wxTRANSLATE("Choose a directory");
inline constexpr const char* CreateQuestion =
    wxTRANSLATE("Directory does not exist. Would you like to create it?");
// TRANSLATORS: the product's name, best left as it is.
inline constexpr const char* CreateCaption = wxTRANSLATE("Ostrel");
inline constexpr const char* InvalidDestination = wxTRANSLATE("Please choose a valid destination.");
inline constexpr const char* ErrorCaption = wxTRANSLATE("Error");
inline constexpr const char* ConfigRefused =
    wxTRANSLATE("Problem encountered loading config.xml\nApplication will now exit.");
inline constexpr const char* CopyingTitle = wxTRANSLATE("Copying...");
inline constexpr const char* CopyingMessage = wxTRANSLATE("Please wait, file copy in progress.");
}  // namespace Text
