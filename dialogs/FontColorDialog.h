// The font dialog of the label editor: Qt's font dialog (scalable fonts only) with a
// colour choice beside it, for the font and the colour of a font string.
#pragma once

#include "core/StdFont.h"

#include <QDialog>

#include <cstdint>

class QFontDialog;
class QPushButton;

class FontColorDialog : public QDialog
{
    Q_OBJECT

public:
    // Starts from font and colour (a GDI colour value).
    FontColorDialog(const StdFont &font, int32_t colour, QWidget *parent = nullptr);

    // The chosen font. While the chosen family is the one the starting face resolves to,
    // the starting face name is kept (a substituted name such as "ＭＳ Ｐ明朝" stays).
    StdFont SelectedFont() const;
    int32_t Colour() const { return m_colour; }
    void setColour(int32_t colour);
    QFontDialog *fontDialog() const { return m_fonts; }

private:
    void chooseColour();

    QFontDialog *m_fonts;
    QPushButton *m_colourButton;
    QString m_startFace;
    QString m_startFamily;
    int32_t m_colour = 0;
};
