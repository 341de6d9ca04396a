#pragma once

#include <wx/string.h>

#include <cstddef>

// Whether these bytes are a PNG that a menu's picture loader can read: the
// signature, a header first, every chunk whole with its checksum, picture
// data, and the end. The pixels are not decoded.
struct PngCheck {
    bool readable = false;
    int width = 0;
    int height = 0;
    wxString problem;  // what is wrong, when it is not readable
};

PngCheck CheckPng(const unsigned char* bytes, std::size_t size);
