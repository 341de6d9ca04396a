#pragma once

#include <string>

// Removes the file or folder `path` (extended) with everything below it,
// read-only entries included; a link to a folder is removed, not followed.
void RemoveTree(const std::wstring& path);

// Removes this installer's temporary files and folders left in `folder`
// (extended, with a trailing separator) by a copy that was stopped or
// killed.
void RemoveStaleTemporaries(const std::wstring& folder);

// The same in `folder` and every folder below it (links to folders not
// followed).
void RemoveStaleTemporariesBelow(const std::wstring& folder);
