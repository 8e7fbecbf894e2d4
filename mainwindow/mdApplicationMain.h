// The program's start-up and its single main window.
#pragma once

#include <QString>

class frmMain;

namespace mdApplication {

// Runs the program: loads the main window, initialises the application, hands
// strCommandLine (the whole command line, one result path; bNameUsable false when its
// bytes were no UTF-8, see frmMain::FirstStep) to the window and runs the event loop until
// the window closes. Answers the process's exit code. Once the start has succeeded, an end
// through exit() with the window open (a lost display) still saves what a close saves.
int Main(const QString &strCommandLine, bool bNameUsable = true);

// The geometry library, the add-in manager, the external tools and the settings; False
// when any of them fails.
bool InitApplication();

// The main window of the run (null before Main creates it and after it ends).
frmMain *GetMainForm();

// Ends the run on a termination signal, at whatever point it is: every event loop ends,
// message boxes and dialogs opened meanwhile return at once, long work under the progress
// window stops, and Main then closes the main window as a normal close does, storing what
// a close stores only when the start had loaded the settings.
void EndBySignal();

} // namespace mdApplication
