// TFormMain's import command and Help menu.
#include "frmMain.h"

void TFormMain::MenuFImportClick() {}
void TFormMain::MenuHelpReadmeClick() {}
void TFormMain::MenuHelpWebClick() {}
void TFormMain::MenuHelpVersionClick() {}
