// The application's activation hook, which hides the graph windows while another
// application is active, and the program-wide table of installed font faces.
#pragma once

class QWidget;
class clsHashTable;

// Font face -> 1 when the face is a scalable outline font, else 0. Null until
// mdCallback::FillFontTable first runs; then it lives to the end of the program.
extern clsHashTable *gFontTable;

namespace mdCallback {

// From now on, the application's deactivation hides every graph window and its
// activation shows them all, unless a modal window of the main window has them hidden.
// The hook belongs to hWnd and ends with it at the latest.
void HookWindow(QWidget *hWnd);
// Removes the hook installed for hWnd.
void UnhookWindow(QWidget *hWnd);

// Creates gFontTable when it does not exist and fills it once with the installed faces
// (vertical-writing faces, whose names begin with "@" or "＠", left out); a filled table
// is never refilled. Answers the table.
clsHashTable &FillFontTable();

} // namespace mdCallback
