// One key = value entry of a text file, as mdTips::ReadIniLine fills it.
#pragma once

#include <QString>

struct IniEntry
{
    QString Key;          // text before the first "=", trimmed; the whole line without "="
    bool IsBlock = false; // Value begins with "{" and ends with "}" (braces kept)
    QString Value;        // text after the first "=", trimmed, one pair of quotes removed
};
