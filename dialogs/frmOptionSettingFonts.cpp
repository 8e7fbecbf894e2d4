// The options dialog's "フォント" page: face, size and styles of the legends' and the
// values' fonts, with a sample of the font.
#include "dialogs/frmOptionSetting.h"

#include "core/mdTips.h"
#include "dialogs/FontSettingPage.h"

#include <algorithm>

QWidget *frmOptionSetting::createFontPage()
{
    m_fontPage = new FontSettingPage({QStringLiteral("変位凡例"), QStringLiteral("ベクトル凡例"),
                                      QStringLiteral("コンタ凡例"), QStringLiteral("数値")},
                                     FontSettingPage::Lists::DropDown, QStringLiteral("フォント(&F):"));
    connect(m_fontPage, &FontSettingPage::FontEdited, this, [this] { UpdateFontSample(); });
    return m_fontPage;
}

void frmOptionSetting::cmbFont_Click()
{
    bLoading = true;
    int32_t colour = 0;
    m_fontPage->ShowFont(mdTips::ParseFontString(m_option.Fonts[size_t(std::clamp(m_fontPage->CurrentTarget(), 0, 3))], colour));
    bLoading = false;
    UpdateFontSample();
}

void frmOptionSetting::UpdateFontSample()
{
    if (bLoading)
        return;
    QString &stored = m_option.Fonts[size_t(std::clamp(m_fontPage->CurrentTarget(), 0, 3))];
    int32_t colour = 0;
    const StdFont font = m_fontPage->ControlsFont(mdTips::ParseFontString(stored, colour));
    // Written without a colour: the legends and values take theirs elsewhere.
    stored = mdTips::FontToString(font, 0);
    m_fontPage->DrawSample(font);
}
