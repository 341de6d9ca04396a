#include "platform/volume_flush.h"

// Flushing a whole volume takes administrator rights on Windows; each file
// would be flushed through its own handle instead, which the copy does not
// do yet.
Error FlushVolumeOf(const wxString& /*folder*/) { return {}; }
