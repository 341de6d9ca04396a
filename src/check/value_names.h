#pragma once

#include "check/check_report.h"

// The names the installation makes from AppName (the install folder, the
// menu entry's file) and from ShortcutPath (each menu folder), put to the
// platform's file-name rules. The wizard starts with such a value, but the
// folder or entry it names cannot be made. Adds to `report.unusableValues`.
void CheckValueNames(CheckReport& report);
