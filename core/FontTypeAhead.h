// The type-ahead of the font face boxes: what the user types is completed to the first
// listed face that begins with it, in any case, and the completed rest is selected.
#pragma once

#include <QObject>

class QAbstractItemModel;
class QLineEdit;
class QWidget;

class FontTypeAhead : public QObject
{
    Q_OBJECT

public:
    // Completes the user's edits of edit against the faces in column 0 of faces, searched
    // in row order; keys is the widget that receives edit's keys (edit itself, or the
    // combo box that holds it). Owned by edit. Text set by the program is never completed.
    FontTypeAhead(QLineEdit *edit, QWidget *keys, const QAbstractItemModel *faces);

signals:
    // The typed text begins the face of row: the owner shows that row as current. The
    // text is completed to the face after this.
    void RowMatched(int row);
    // The user edited the text; face is the text after the completion (a face no row
    // begins with as typed).
    void FaceTyped(const QString &face);

protected:
    // Backspace over a completion (a selection that reaches the end of the text) moves
    // the start of the selection one character to the left instead of deleting, so the
    // typed part shrinks and the completion stays selected.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void complete(const QString &text);

    QLineEdit *m_edit;
    const QAbstractItemModel *m_faces;
    bool m_completing = false;
};
