// The graph settings dialog's "フォント" page: face, size and styles of the title, axis
// captions, scale values and legend, edited in the dialog's working copy of the fonts.
#include "graph/frmGraphSetting.h"

#include "core/mdTips.h"
#include "dialogs/FontSettingPage.h"

QWidget *frmGraphSetting::createFontPage()
{
    m_fontPage = new FontSettingPage({QStringLiteral("タイトル"), QStringLiteral("軸ラベル"), QStringLiteral("目盛り値"),
                                      QStringLiteral("凡例")},
                                     FontSettingPage::Lists::AlwaysShown, QStringLiteral("フォント名(&F):"));
    connect(m_fontPage, &FontSettingPage::FontEdited, this, [this] { StoreFontFromControls(); });
    return m_fontPage;
}

void frmGraphSetting::LoadFontTab()
{
    // The page lists the faces and sizes as it is built; the first slot is selected.
    cmbFont_Click();
    connect(m_fontPage, &FontSettingPage::TargetChanged, this, [this] { cmbFont_Click(); });
}

void frmGraphSetting::cmbFont_Click()
{
    const int slot = m_fontPage->CurrentTarget();
    if (slot < 0 || slot >= int(Fonts.size()))
        return;
    bLoading = true;
    int32_t colour = 0;
    m_fontPage->ShowFont(mdTips::ParseFontString(Fonts[size_t(slot)], colour));
    bLoading = false;
    DrawFontSample();
}

void frmGraphSetting::StoreFontFromControls()
{
    const int slot = m_fontPage->CurrentTarget();
    if (bLoading || slot < 0 || slot >= int(Fonts.size()))
        return;
    QString &stored = Fonts[size_t(slot)];
    int32_t colour = 0;
    // The page has no colour: an edited font is written black.
    stored = mdTips::FontToString(m_fontPage->ControlsFont(mdTips::ParseFontString(stored, colour)), 0);
    DrawFontSample();
}

void frmGraphSetting::DrawFontSample()
{
    const int slot = m_fontPage->CurrentTarget();
    if (slot < 0 || slot >= int(Fonts.size()))
        return;
    int32_t colour = 0;
    m_fontPage->DrawSample(mdTips::ParseFontString(Fonts[size_t(slot)], colour));
}
