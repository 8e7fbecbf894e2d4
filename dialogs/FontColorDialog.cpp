// The font dialog with colour: Qt's font dialog embedded without its buttons, a colour
// button that opens the colour dialog, and OK and Cancel.
#include "dialogs/FontColorDialog.h"

#include "platform/gdi/Gdi.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

QFont toQFont(const StdFont &font)
{
    QFont qfont(font.Name);
    qfont.setPointSizeF(font.Size > 0 ? font.Size : 9);
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    qfont.setStrikeOut(font.Strikethrough);
    return qfont;
}

// Names the font's style as the family does. Qt's font dialog finds a font's style in its
// list by name, and for a font without one it looks for the name Qt translates
// ("イタリック"), which the family's own names ("Italic") never match: the first style
// of the list would be shown and chosen instead.
void nameStyle(QFont &font, const QString &family)
{
    int nearest = -1;
    for (const QString &style : QFontDatabase::styles(family)) {
        const QFont styled = QFontDatabase::font(family, style, 12);
        const int distance = std::abs(styled.weight() - font.weight());
        if (styled.italic() == font.italic() && (nearest < 0 || distance < nearest)) {
            nearest = distance;
            font.setStyleName(style);
        }
    }
}

} // namespace

FontColorDialog::FontColorDialog(const StdFont &font, int32_t colour, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontColorDialog"));
    setWindowTitle(QStringLiteral("フォント"));
    // The dialog lists installed families: it starts from the one the face resolves to.
    QFont start = toQFont(font);
    m_startFace = font.Name;
    m_startFamily = QFontInfo(start).family();
    start.setFamilies({m_startFamily});
    nameStyle(start, m_startFamily);

    m_fonts = new QFontDialog(this);
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setCurrentFont(start);
    m_colourButton = new QPushButton(QStringLiteral("色(&C)..."), this);
    m_colourButton->setObjectName(QStringLiteral("cmdColor"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);

    auto *row = new QHBoxLayout;
    row->addWidget(m_colourButton);
    row->addStretch();
    row->addWidget(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addLayout(row);

    setColour(colour);
    connect(m_colourButton, &QPushButton::clicked, this, &FontColorDialog::chooseColour);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

StdFont FontColorDialog::SelectedFont() const
{
    const QFont chosen = m_fonts->currentFont();
    StdFont font;
    font.Name = chosen.family() == m_startFamily ? m_startFace : chosen.family();
    font.Size = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : chosen.pointSize();
    font.Bold = chosen.bold();
    font.Italic = chosen.italic();
    font.Underline = chosen.underline();
    font.Strikethrough = chosen.strikeOut();
    return font;
}

void FontColorDialog::setColour(int32_t colour)
{
    m_colour = colour;
    QPixmap swatch(16, 16);
    swatch.fill(gdi::toQColor(colour));
    m_colourButton->setIcon(swatch);
}

void FontColorDialog::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(gdi::toQColor(m_colour), this, QStringLiteral("色の設定"));
    if (chosen.isValid())
        setColour(gdi::fromQColor(chosen));
}
