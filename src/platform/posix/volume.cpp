#include "system/volume.h"

#include <errno.h>
#include <sys/statvfs.h>

VolumeFacts AskNativeVolume(const NativeString& path) {
    VolumeFacts facts;
    struct statvfs st;
    if (statvfs(path.c_str(), &st) != 0) {
        facts.error = Error::System(Error::Operation::Open, errno);
        return facts;
    }
    // f_frsize is the unit of the counts and of allocation; some systems
    // leave it 0 and mean f_bsize.
    const std::uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    facts.available = static_cast<std::uint64_t>(st.f_bavail) * unit;
    facts.blockSize = unit;
    return facts;
}
