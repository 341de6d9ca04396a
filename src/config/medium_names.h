#pragma once

// The fixed names of the medium's own files, the same on every system.
namespace MediumName {
inline constexpr const char* Config = "config.xml";
inline constexpr const char* Picture = "installer.jpg";
// Larger versions of the picture a medium may carry, each with the screen
// scale it is for, as the toolkit's bitmap bundles name them.
struct ScaledPicture {
    const char* name;
    double scale;
};
inline constexpr ScaledPicture ScaledPictures[] = {
    {"installer@1.5x.jpg", 1.5}, {"installer@2x.jpg", 2.0}, {"installer@3x.jpg", 3.0}};
// The menu entries' icon, optional: a PNG beside the picture.
inline constexpr const char* Icon = "icon.png";
inline constexpr const char* Uninstaller = "Uninstall.exe";
// The list of the medium's files and their digests, as sha256sum writes it.
inline constexpr const char* FileList = "SHA256SUMS";
}  // namespace MediumName
