#include "platform/quick_exit.h"

#include <cstdlib>

// _Exit runs no exit handlers and no static destructors on any system.
void QuickExitFailure() { std::_Exit(-1); }

void QuickExit(int status) { std::_Exit(status); }
