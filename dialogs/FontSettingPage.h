// The font page of the settings dialogs: the list of the fonts being edited, the face and
// size controls, the four style switches and a sample of the font. The dialog keeps the
// fonts; the page shows one, reads the controls and draws samples.
#pragma once

#include "core/StdFont.h"

#include <QStringList>
#include <QWidget>

#include <array>

class FontFaceBox;
class FontFaceList;
class ListComboBox;
class QCheckBox;
class QComboBox;
class QLabel;

class FontSettingPage : public QWidget
{
    Q_OBJECT

public:
    // How faces and sizes are offered: DropDown, an editable face combo "cmbFontFace"
    // with its list dropped down and an editable drop-down "cmbFontSize"; AlwaysShown, a
    // face text box "txtFontFace" over the list of faces "lvFontFace", and a size combo
    // "cmbFontSize" whose list is always shown.
    enum class Lists { DropDown, AlwaysShown };

    // targets: the entries of the font list "cmbFont" (the first one selected);
    // faceLabel: the caption of the face box.
    FontSettingPage(const QStringList &targets, Lists lists, const QString &faceLabel, QWidget *parent = nullptr);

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
    QString faceText() const;
    QString sizeText() const;

    QComboBox *cmbFont = nullptr;
    // One face control and one size control, as Lists says.
    FontFaceBox *m_faceBox = nullptr;
    FontFaceList *m_faceList = nullptr;
    QComboBox *m_sizeBox = nullptr;
    ListComboBox *m_sizeList = nullptr;
    std::array<QCheckBox *, 4> chkFont{};
    QLabel *picFont = nullptr;
};
