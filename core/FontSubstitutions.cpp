// Substitutes the Windows faces that settings, labels, graphs and help name.
#include "core/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

void SubstituteFonts()
{
    const QString gothic = QStringLiteral("Noto Sans CJK JP");
    const QString mincho = QStringLiteral("Noto Serif CJK JP");
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {gothic});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), {gothic});
    // The list is tried in order: without the serif font, text in the two mincho faces is drawn
    // with the gothic one, which still has Japanese glyphs.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), {mincho, gothic});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), {mincho, gothic});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
}
