// The font page of the settings dialogs: the list of the fonts being edited, the face box
// with its type-ahead, the size box, the four style switches and a sample of the font.
// The dialog keeps the fonts; the page shows one, reads the controls and draws samples.
#pragma once

#include "core/StdFont.h"

#include <QStringList>
#include <QWidget>

#include <array>

class FontFaceBox;
class QCheckBox;
class QComboBox;
class QLabel;

class FontSettingPage : public QWidget
{
    Q_OBJECT

public:
    // targets: the entries of the font list "cmbFont" (the first one selected); faceLabel
    // and faceName: the caption and object name of the face box.
    FontSettingPage(const QStringList &targets, const QString &faceLabel, const QString &faceName,
                    QWidget *parent = nullptr);

    // The selected entry of the font list, -1 for none.
    int CurrentTarget() const;
    // Shows font's face, size and styles; the switches and the size box report the change.
    void ShowFont(const StdFont &font);
    // font with the controls' face, size and styles; a blank face or a size no font takes
    // (see mdTips::FontSizeValue) leaves font's own.
    StdFont ControlsFont(StdFont font) const;
    // Draws the sample text in font.
    void DrawSample(const StdFont &font);

signals:
    // Another entry of the font list was selected.
    void TargetChanged();
    // A face was typed or picked, a size typed or picked, a style switched.
    void FontEdited();

private:
    QComboBox *cmbFont = nullptr;
    FontFaceBox *m_face = nullptr;
    QComboBox *cmbFontSize = nullptr;
    std::array<QCheckBox *, 4> chkFont{};
    QLabel *picFont = nullptr;
};
