#pragma once

#include <wx/bmpbndl.h>
#include <wx/string.h>

// The wizard's side picture from the medium folder `medium`: "installer.jpg",
// read as it always was (a missing or broken one is told through the
// toolkit's log, and the wizard shows none), with the larger versions the
// medium may carry beside it ("installer@1.5x.jpg", "installer@2x.jpg",
// "installer@3x.jpg"), so that a screen at 150 %, 200 % or 300 % gets a
// sharp one instead of the small one stretched.
wxBitmapBundle LoadSidePicture(const wxString& medium);
