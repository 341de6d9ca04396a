#pragma once

#include <vector>

#include "system/commit_record.h"

// The journal of the open target folder `root`, locked for one commit:
// waits while another installer's commit into the same folder gives its
// names, then completes what a killed one left. Its descriptor, or -1 with
// errno set.
int OpenCommitJournal(int root);

// Writes the names a commit is about to give into the journal `journal` of
// `root` and puts the record on the device: from then on the commit
// completes, now or in the next copy into the same target. 0 or an errno
// value (then the journal is empty again).
int WriteCommitJournal(int journal, int root, const std::vector<StagedName>& names);

// Gives the names a commit killed half-way left in `root`, then forgets
// them; nothing when there is no such record or its commit still runs.
void CompleteCommitJournal(int root);

// Forgets the record once every name is given, and lets the next commit in.
void RemoveCommitJournal(int journal, int root);

// Whether `name` is the journal's name.
bool IsCommitJournal(const char* name);

// Gives one staged name; 0 or an errno value.
int GiveName(int root, const StagedName& staged);
