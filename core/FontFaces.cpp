// The font dialogs' face list: the font table read in order, and the TrueType mark.
#include "core/FontFaces.h"

#include "core/clsHashTable.h"
#include "core/mdCallback.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QVariant>

namespace FontFaces {

QList<Face> Installed()
{
    clsHashTable &table = mdCallback::FillFontTable();
    QList<Face> faces;
    faces.reserve(table.Count());
    for (int32_t i = 0; i < table.Count(); ++i) {
        QString name;
        QVariant outline;
        table.GetItem(i, name, outline);
        faces.append({name, outline.toInt() != 0});
    }
    return faces;
}

// Two overlapping letters T on a 14 x 14 square, the usual mark of an outline face.
QIcon TrueTypeMark()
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

} // namespace FontFaces
