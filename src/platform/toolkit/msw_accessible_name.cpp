#include <windows.h>

#include "platform/accessible_name.h"

// The standard accessibility of a Windows control takes its name from the
// window's text, which a progress bar does not draw.
void SetAccessibleName(void* nativeWindow, const wxString& name) {
    if (nativeWindow) SetWindowTextW(static_cast<HWND>(nativeWindow), name.wc_str());
}

// The boxes that carry one are the system's task dialogs, alerts already.
void MarkAsAlert(void* /*nativeWindow*/, const wxString& /*kind*/) {}
