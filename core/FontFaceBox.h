// The font face box of the font dialogs: the installed faces of the program-wide font
// table in an editable list, outline (TrueType) faces marked, with type-ahead completion.
#pragma once

#include <QComboBox>

class FontFaceBox : public QComboBox
{
    Q_OBJECT

public:
    // Fills gFontTable when it is still empty and lists its faces in the table's order
    // (FontFaces::Installed). The box behaves as an edit box (EditBox::Install) and
    // completes typed text (FontTypeAhead).
    explicit FontFaceBox(QWidget *parent = nullptr);

    // Shows face: the first item equal to it (case-sensitive) becomes current; a face
    // not in the list is shown as text. Emits nothing.
    void SetFace(const QString &face);
    // The face shown, picked or typed (a face not in the list as typed).
    QString Face() const { return currentText(); }

signals:
    // The user typed in the box (after the completion) or picked a face from the list.
    void FaceChanged(const QString &face);

private:
    void picked(int index);
};
