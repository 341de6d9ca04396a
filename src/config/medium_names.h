#pragma once

// The fixed names of the medium's own files, the same on every system.
namespace MediumName {
inline constexpr const char* Config = "config.xml";
inline constexpr const char* Picture = "installer.jpg";
// The menu entries' icon, optional: a PNG beside the picture.
inline constexpr const char* Icon = "icon.png";
inline constexpr const char* Uninstaller = "Uninstall.exe";
}  // namespace MediumName
