#pragma once

#include <string>
#include <vector>

#include "system/commit_record.h"

// Writes the names a commit is about to give into the target folder `root`
// (extended, with a trailing separator) and puts the record on the device:
// from then on the commit completes, now or in the next copy into the same
// target. 0 or a Win32 code.
unsigned long WriteCommitJournal(const std::wstring& root, const std::vector<StagedName>& names);

// Gives the names a commit killed half-way left in `root`, then forgets
// them; nothing when there is no such record or it is not whole.
void CompleteCommitJournal(const std::wstring& root);

// Forgets the record once every name is given.
void RemoveCommitJournal(const std::wstring& root);

// Gives one staged name, through to the device; 0 or a Win32 code.
unsigned long GiveName(const std::wstring& root, const StagedName& staged);
