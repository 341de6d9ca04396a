#pragma once

#include <wx/gdicmn.h>

class wxWindow;
class wxWizard;

// The wizard's designed page, beside the side picture: a text column of
// about 56 average characters of the wizard's font (a line that reads
// well: 45 to 75 characters), as tall as the picture and at least 21
// lines, so that 400 characters of Japanese fit beside the destination
// field. Texts wrap to the column, whatever their language; a page that
// needs more room for its own controls may still grow.
wxSize DesignedPageSize(const wxWizard& wizard);

// The width publisher texts wrap to on `window`'s page.
int TextColumnWidth(const wxWindow& window);
