#pragma once

// Ends the process at once with status -1: no exit handlers, no static
// destructors, no flushing of the framework's state.
[[noreturn]] void QuickExitFailure();

// The same, with `status`.
[[noreturn]] void QuickExit(int status);
