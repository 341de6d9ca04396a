#include "system/volume.h"

#include <windows.h>

#include <vector>

VolumeFacts AskNativeVolume(const NativeString& path) {
    VolumeFacts facts;
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) {
        facts.error = Error::System(Error::Operation::Open, static_cast<long>(GetLastError()));
        return facts;
    }
    facts.available = available.QuadPart;
    // The cluster size is asked of the volume's root, which a mounted
    // folder has of its own.
    std::vector<wchar_t> root(path.size() + 2);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (GetVolumePathNameW(path.c_str(), root.data(), static_cast<DWORD>(root.size())) &&
        GetDiskFreeSpaceW(root.data(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                          &clusters)) {
        facts.blockSize = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    }
    // NTFS's usual cluster when the volume does not say.
    if (facts.blockSize == 0) facts.blockSize = 4096;
    return facts;
}
