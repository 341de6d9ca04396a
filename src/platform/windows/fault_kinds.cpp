/*
 * Sorts errors into two kinds, no room left and a faulty medium, from the given Error alone.
 */
#include "platform/fault_kinds.h"

#include <windows.h>

namespace {
// Windows' own code for a storage quota used up; mingw-w64's headers lack it.
constexpr long kDiskQuotaExceeded = 1295;
}  // namespace

bool IsNoSpace(const Error& error) {
    return error.Is(ERROR_DISK_FULL) || error.Is(ERROR_HANDLE_DISK_FULL) ||
           error.Is(kDiskQuotaExceeded);
}

// The operation is checked first: ERROR_CRC counts during a read but not during a write.
bool IsMediumFault(const Error& error) {
    if (error.During() != Error::Operation::Read) return false;
    // Set without a system code, as when a copied file's hash differs from the expected one, so
    // the list below could not find it.
    if (error.Why() == Error::Reason::Damaged) return true;
    for (const long code :
         {ERROR_CRC, ERROR_READ_FAULT, ERROR_SECTOR_NOT_FOUND, ERROR_NOT_READY, ERROR_GEN_FAILURE,
          ERROR_IO_DEVICE, ERROR_DEVICE_NOT_CONNECTED, ERROR_SEM_TIMEOUT, ERROR_DEV_NOT_EXIST,
          ERROR_NETNAME_DELETED, ERROR_UNEXP_NET_ERR, ERROR_NO_MEDIA_IN_DRIVE, ERROR_FILE_INVALID,
          ERROR_FILE_CORRUPT, ERROR_DISK_CORRUPT, ERROR_DISK_OPERATION_FAILED}) {
        if (error.Is(code)) return true;
    }
    return false;
}
