// The Windows font faces the settings and the pages name, drawn with the faces this system
// has, so the program and its tests draw with the same fonts.
#pragma once

// Installs the substitutions; call once the application object exists.
void SubstituteFonts();
