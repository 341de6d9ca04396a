#include "platform/accessible_role.h"

// A Windows dialog already reads as one, as message boxes do: its static
// texts are read when it appears.
void MarkAsAlert(void* /*nativeWindow*/) {}
