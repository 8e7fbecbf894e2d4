// The face text box over the always-shown list of the installed faces.
#include "core/FontFaceList.h"

#include "core/FontFaces.h"
#include "core/FontTypeAhead.h"

#include <QLineEdit>
#include <QListWidget>

FontFaceList::FontFaceList(QWidget *parent)
    : ListComboBox(parent)
{
    lineEdit()->setObjectName(QStringLiteral("txtFontFace"));
    QListWidget *faces = list();
    faces->setObjectName(QStringLiteral("lvFontFace"));
    faces->setIconSize(QSize(14, 14));
    for (const FontFaces::Face &face : FontFaces::Installed())
        faces->addItem(new QListWidgetItem(face.TrueType ? FontFaces::TrueTypeMark() : QIcon(), face.Name));

    // The text box receives its own keys, so it is passed twice. Typing ar with Arial as the first
    // match makes its row current, which also fills in Arial; ial is then selected, and
    // FaceChanged follows last.
    auto *typeAhead = new FontTypeAhead(lineEdit(), lineEdit(), faces->model());
    connect(typeAhead, &FontTypeAhead::RowMatched, this, [this](int row) { setCurrentIndex(row); });
    connect(typeAhead, &FontTypeAhead::FaceTyped, this, &FontFaceList::FaceChanged);
}

void FontFaceList::SetFace(const QString &face)
{
    const int row = findText(face);
    if (row >= 0)
        setCurrentIndex(row);
    else
        setEditText(face);
}

void FontFaceList::rowPicked(int row)
{
    // One click can arrive twice, from the selection change and from the click itself; the second
    // finds the text already equal to the row, so FaceChanged goes out once.
    if (row < 0 || row >= count() || itemText(row) == Face())
        return;
    setCurrentIndex(row);
    emit FaceChanged(Face());
}
