#pragma once

// Element names looked up in config.xml; they compare exactly, case included.
namespace ConfigKey {
inline constexpr const char* Caption = "Caption";
inline constexpr const char* WelcomeText = "WelcomeText";
inline constexpr const char* LicenseText = "LicenseText";
inline constexpr const char* LocationText = "LocationText";
inline constexpr const char* AppName = "AppName";
inline constexpr const char* ExePath = "EXEPath";
inline constexpr const char* ShortcutPath = "ShortcutPath";
}  // namespace ConfigKey
