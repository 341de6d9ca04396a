#include "platform/toolkit/stock_labels.h"

// Windows draws its message boxes and folder chooser in the user's own
// language; the toolkit's buttons take their labels from the translation
// lookup already.
void FollowTranslationsInStockLabels() {}

bool MessageBoxesNeedLabels() { return false; }
