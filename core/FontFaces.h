// The installed font faces as the font dialogs list them: the program-wide font table in
// its order, outline (TrueType) faces marked.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace FontFaces {

struct Face
{
    QString Name;
    bool TrueType = false;
};

// The faces of gFontTable in the table's order; fills the table first when it is still
// empty (mdCallback::FillFontTable).
QList<Face> Installed();
// The 14 x 14 mark shown beside a TrueType face.
QIcon TrueTypeMark();

} // namespace FontFaces
