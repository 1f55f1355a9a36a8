#pragma once

// For unattended runs (tests, scripted demos): with DRAVIA_AUTO_DISMISS_DIALOGS
// set, every modal dialog is closed soon after it appears, and its title
// and text are written to the debug output as
//   "dialog: <title>: <text>\n"
// so that what a user would have read can be checked.
void InstallDialogAutoDismiss();
