/*
 * Gathers the side picture and its readable larger versions into one bundle, from which the
 * toolkit picks by display scale.
 */
#include "app/side_picture.h"

#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <vector>

#include "config/medium_names.h"

wxBitmapBundle LoadSidePicture(const wxString& medium) {
    const wxBitmap picture(medium + MediumName::Picture, wxBITMAP_TYPE_JPEG);
    // The larger versions are never tried without the base picture; the caller gets a bundle
    // holding no usable image.
    if (!picture.IsOk()) return wxBitmapBundle(picture);
    wxVector<wxBitmap> sizes;
    sizes.push_back(picture);
    for (const MediumName::ScaledPicture& scaled : MediumName::ScaledPictures) {
        const wxString path = medium + scaled.name;
        if (!wxFileExists(path)) continue;
        // Optional: one that cannot be read leaves the smaller ones to do.
        wxLogNull quiet;
        const wxBitmap larger(path, wxBITMAP_TYPE_JPEG);
        if (larger.IsOk()) sizes.push_back(larger);
    }
    return wxBitmapBundle::FromBitmaps(sizes);
}
