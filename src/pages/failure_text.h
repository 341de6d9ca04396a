#pragma once

#include <wx/string.h>

#include "platform/error.h"

// A box's text for something that could not be done: the fixed sentence
// (looked up in the person's language), then the file or folder and the
// system's reason, as the end box lists them.
wxString DescribeFailure(const char* sentence, const wxString& path, const Error& error);
