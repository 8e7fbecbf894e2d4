// The font face box: face list from the font table, the TrueType mark and type-ahead.
#include "core/FontFaceBox.h"

#include "core/EditBox.h"
#include "core/clsHashTable.h"
#include "core/mdCallback.h"

#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// Two overlapping letters T on a 14 x 14 square, the usual mark of an outline face.
QIcon trueTypeMark()
{
    static const QIcon mark = [] {
        QPixmap picture(14, 14);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(QRect(0, 0, 10, 12), Qt::AlignCenter, QStringLiteral("T"));
        painter.setPen(QColor(0, 0, 160));
        painter.drawText(QRect(4, 2, 10, 12), Qt::AlignCenter, QStringLiteral("T"));
        return QIcon(picture);
    }();
    return mark;
}

} // namespace

FontFaceBox::FontFaceBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    EditBox::Install(this);
    setIconSize(QSize(14, 14));

    clsHashTable &table = mdCallback::FillFontTable();
    for (int32_t i = 0; i < table.Count(); ++i) {
        QString face;
        QVariant outline;
        table.GetItem(i, face, outline);
        if (outline.toInt() != 0)
            addItem(trueTypeMark(), face);
        else
            addItem(face);
    }
    setCurrentIndex(-1);

    // Only the user's edits: the text set here never comes back as an edit.
    connect(lineEdit(), &QLineEdit::textEdited, this, &FontFaceBox::completeTyped);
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

void FontFaceBox::completeTyped(const QString &text)
{
    if (m_completing)
        return;
    m_completing = true;
    const QString typed = text.toLower();
    const qsizetype typedLength = typed.size();
    if (typedLength > 0) {
        for (int i = 0; i < count(); ++i) {
            const QString face = itemText(i);
            if (face.left(typedLength).toLower() != typed)
                continue;
            setCurrentIndex(i);
            setEditText(face);
            // The completed rest is selected, the cursor after the typed part.
            lineEdit()->setSelection(int(face.size()), int(typedLength - face.size()));
            break;
        }
    }
    m_completing = false;
    emit FaceChanged(Face());
}

void FontFaceBox::picked(int index)
{
    if (index < 0 || index >= count())
        return;
    if (currentText() != itemText(index))
        setEditText(itemText(index));
    emit FaceChanged(Face());
}

void FontFaceBox::keyPressEvent(QKeyEvent *event)
{
    QLineEdit *edit = lineEdit();
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (edit != nullptr && event->key() == Qt::Key_Backspace && plain && edit->hasSelectedText()
        && edit->selectionEnd() == edit->text().size()) {
        const int length = int(edit->text().size());
        edit->setSelection(length, std::max(edit->selectionStart() - 1, 0) - length);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
