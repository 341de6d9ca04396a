#include "system/volume.h"

#include <windows.h>

#include <vector>

VolumeFacts AskNativeVolume(const NativeString& path) {
    VolumeFacts facts;
    // A share's folder must end with a backslash; any folder may.
    NativeString folder = path;
    if (folder.empty() || folder.back() != L'\\') folder += L'\\';
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) {
        facts.error = Error::System(Error::Operation::Open, static_cast<long>(GetLastError()));
        return facts;
    }
    facts.available = available.QuadPart;
    // The cluster size is asked of the volume's root, which a mounted
    // folder has of its own.
    std::vector<wchar_t> root(folder.size() + 2);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (GetVolumePathNameW(folder.c_str(), root.data(), static_cast<DWORD>(root.size())) &&
        GetDiskFreeSpaceW(root.data(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                          &clusters)) {
        facts.blockSize = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    }
    // NTFS's usual cluster when the volume does not say.
    if (facts.blockSize == 0) facts.blockSize = 4096;
    return facts;
}
