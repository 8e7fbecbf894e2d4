// The standard font object of the settings: face, size in points and the four styles.
#pragma once

#include <QString>

struct StdFont
{
    QString Name;
    double Size = 0.0; // points, kept to four decimals by its writers
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;

    friend bool operator==(const StdFont &, const StdFont &) = default;
};
