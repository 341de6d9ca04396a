#pragma once

#include <wx/string.h>

#include <cstddef>

// Whether the wizard's picture loader would accept these bytes as a JPEG.
// The toolkit's JPEG handler decodes with the system's libjpeg, stops at
// its first error and passes over its warnings; this decodes every line
// with the same library in the same way, without the toolkit's GUI library.
struct JpegCheck {
    bool loadable = false;
    int width = 0;
    int height = 0;
    wxString problem;  // libjpeg's message when it is not loadable
};

JpegCheck CheckJpeg(const unsigned char* bytes, std::size_t size);
