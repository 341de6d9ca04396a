#pragma once

// Fixed texts of the shell, the pages and the progress dialog, spelled
// exactly as the user sees them. Those marked "translated" pass through
// wxGetTranslation where they are shown.
namespace Text {
// translated
inline constexpr const char* Completed = "The installation has been successfully completed.";
inline constexpr const char* RunFromCD = "Run from CD";
inline constexpr const char* Disagree = "&Disagree";
inline constexpr const char* Agree = "&Agree";
inline constexpr const char* QuitCaption = "Quit";
inline constexpr const char* QuitQuestion = "Quit installation?";
inline constexpr const char* Browse = "Browse...";
inline constexpr const char* ChooseDirectory = "Choose a directory";
inline constexpr const char* CreateQuestion =
    "Directory does not exist. Would you like to create it?";
inline constexpr const char* CreateCaption = "Ostrel";
inline constexpr const char* InvalidDestination = "Please choose a valid destination.";
inline constexpr const char* ErrorCaption = "Error";
// not translated
inline constexpr const char* CopyingTitle = "Copying...";
inline constexpr const char* CopyingMessage = "Please wait, file copy in progress.";
}  // namespace Text
