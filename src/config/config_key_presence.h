#pragma once

#include <wx/string.h>

class ConfigLoader;

// Whether the loader holds a document with a root element.
bool HasDocument(const ConfigLoader& loader);

// Whether an element named `key` lies below the root, so that a key that is
// missing and one that is empty can be told apart (both give an empty value).
bool HasKeyElement(const ConfigLoader& loader, const wxString& key);
