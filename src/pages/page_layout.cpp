/*
 * Derives the page's size from font metrics, so it follows the wizard's font; without a valid
 * picture its height counts as 0 and the line count decides.
 */
#include "pages/page_layout.h"

#include <wx/wizard.h>

#include <algorithm>

namespace {
constexpr int kColumnCharacters = 56;
constexpr int kPageLines = 21;
}  // namespace

int TextColumnWidth(const wxWindow& window) { return kColumnCharacters * window.GetCharWidth(); }

wxSize DesignedPageSize(const wxWizard& wizard) {
    const wxBitmap picture = wizard.GetBitmap();
    const int pictureHeight = picture.IsOk() ? picture.GetLogicalHeight() : 0;
    return wxSize(TextColumnWidth(wizard),
                  std::max(pictureHeight, kPageLines * wizard.GetCharHeight()));
}
