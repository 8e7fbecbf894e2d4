// The face text box of the font dialogs with the installed faces always listed below it,
// TrueType faces marked: typed text is completed to a listed face, a picked row becomes
// the face. The text box is "txtFontFace", the list "lvFontFace".
#pragma once

#include "core/ListComboBox.h"

class FontFaceList : public ListComboBox
{
    Q_OBJECT

public:
    // Fills gFontTable when it is still empty and lists its faces, one per row, in the
    // table's order (FontFaces::Installed). Typing completes the text (FontTypeAhead); the
    // matching row is selected and scrolled into view.
    explicit FontFaceList(QWidget *parent = nullptr);

    // Shows face: the first row equal to it (case-sensitive) becomes current and is
    // scrolled into view; a face no row equals is shown as text and the list keeps its
    // row. Emits no FaceChanged.
    void SetFace(const QString &face);
    // The face shown, picked or typed (a face not in the list as typed).
    QString Face() const { return currentText(); }

signals:
    // The user typed in the text box (after the completion) or picked another face.
    void FaceChanged(const QString &face);

protected:
    // A picked row whose face differs from the text becomes the face, as picked (never
    // completed to an earlier row that begins with it); the face already shown changes
    // nothing.
    void rowPicked(int row) override;
};
