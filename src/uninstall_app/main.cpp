/*
 * wxWidgets' macro supplies the program's entry point, which creates and runs the UninstallApp.
 */
#include "uninstall_app/uninstall_app.h"

wxIMPLEMENT_APP(UninstallApp);
