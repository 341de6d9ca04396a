/*
 * Generates the program's entry point, which creates and runs OstrelApp.
 */
#include "app/ostrel_app.h"

wxIMPLEMENT_APP(OstrelApp);
