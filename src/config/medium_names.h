#pragma once

// The fixed names of the medium's own files, the same on every system.
namespace MediumName {
inline constexpr const char* Config = "config.xml";
inline constexpr const char* Picture = "installer.jpg";
inline constexpr const char* Uninstaller = "Uninstall.exe";
// The list of the medium's files and their digests, as sha256sum writes it.
inline constexpr const char* FileList = "SHA256SUMS";
}  // namespace MediumName
