#pragma once

// Enables or disables the wizard's button with this id (wxID_FORWARD for
// Next, wxID_BACKWARD for Back). The licence page steers its agreement
// through the Next button's state; the wizard itself never changes it.
void EnableWizardButton(int id, bool enable);
