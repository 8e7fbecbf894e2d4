// What every run of the program and every widget test sets on the application object, so
// that tests see the program as its users do.
#pragma once

// Substitutes the font faces (SubstituteFonts), gives every window the program's icon, and
// has Qt's own dialogs (file, colour and font choosers) speak Japanese whatever the user's
// locale: Qt's translation qtbase_ja.qm from its translations folder. Without that file
// those dialogs stay in English. Call once, after the QApplication exists.
void SetUpApplication();
