// The face type-ahead shared by the face combo box and the face text box with its list.
#include "core/FontTypeAhead.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

FontTypeAhead::FontTypeAhead(QLineEdit *edit, QWidget *keys, const QAbstractItemModel *faces)
    : QObject(edit), m_edit(edit), m_faces(faces)
{
    // Only the user's edits: the text set while completing never comes back as an edit.
    connect(edit, &QLineEdit::textEdited, this, &FontTypeAhead::complete);
    keys->installEventFilter(this);
}

void FontTypeAhead::complete(const QString &text)
{
    if (m_completing)
        return;
    m_completing = true;
    const QString typed = text.toLower();
    const qsizetype typedLength = typed.size();
    if (typedLength > 0) {
        for (int row = 0; row < m_faces->rowCount(); ++row) {
            const QString face = m_faces->index(row, 0).data().toString();
            if (face.left(typedLength).toLower() != typed)
                continue;
            emit RowMatched(row);
            if (m_edit->text() != face)
                m_edit->setText(face);
            // The completed rest is selected, the cursor after the typed part.
            m_edit->setSelection(int(face.size()), int(typedLength - face.size()));
            break;
        }
    }
    m_completing = false;
    emit FaceTyped(m_edit->text());
}

bool FontTypeAhead::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (key->key() == Qt::Key_Backspace && plain && m_edit->hasSelectedText()
            && m_edit->selectionEnd() == m_edit->text().size()) {
            const int length = int(m_edit->text().size());
            m_edit->setSelection(length, std::max(m_edit->selectionStart() - 1, 0) - length);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
