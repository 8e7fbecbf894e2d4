// The font face box: the face list of the font table in an editable combo box, with the
// faces' type-ahead on its edit field.
#include "core/FontFaceBox.h"

#include "core/EditBox.h"
#include "core/FontFaces.h"
#include "core/FontTypeAhead.h"

#include <QLineEdit>

FontFaceBox::FontFaceBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    EditBox::Install(this);
    setIconSize(QSize(14, 14));
    for (const FontFaces::Face &face : FontFaces::Installed())
        addItem(face.TrueType ? FontFaces::TrueTypeMark() : QIcon(), face.Name);
    setCurrentIndex(-1);

    // The combo box holds the focus for its edit field and sees its keys.
    auto *typeAhead = new FontTypeAhead(lineEdit(), this, model());
    connect(typeAhead, &FontTypeAhead::RowMatched, this, [this](int row) { setCurrentIndex(row); });
    connect(typeAhead, &FontTypeAhead::FaceTyped, this, &FontFaceBox::FaceChanged);
    connect(this, &QComboBox::activated, this, &FontFaceBox::picked);
}

void FontFaceBox::SetFace(const QString &face)
{
    const QSignalBlocker blocker(this);
    for (int i = 0; i < count(); ++i) {
        if (itemText(i) == face) {
            setCurrentIndex(i);
            setEditText(face);
            return;
        }
    }
    setCurrentIndex(-1);
    setEditText(face);
}

void FontFaceBox::picked(int index)
{
    if (index < 0 || index >= count())
        return;
    if (currentText() != itemText(index))
        setEditText(itemText(index));
    emit FaceChanged(Face());
}
