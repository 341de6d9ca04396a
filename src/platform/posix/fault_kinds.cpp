/*
 * Sorts errors by kind: lack of space or quota counts during any operation, a medium fault only
 * during a read.
 */
#include "platform/fault_kinds.h"

#include <errno.h>

bool IsNoSpace(const Error& error) { return error.Is(ENOSPC) || error.Is(EDQUOT); }

bool IsMediumFault(const Error& error) {
    if (error.During() != Error::Operation::Read) return false;
    if (error.Why() == Error::Reason::Damaged) return true;
    for (const int code : {EIO, ENOTCONN, ENODEV, ENXIO, ESTALE, ENOMEDIUM, EREMOTEIO, ETIMEDOUT,
                           ECONNABORTED, EBADF}) {
        if (error.Is(code)) return true;
    }
    return false;
}
