// The graph settings dialog's "フォント" page: face, size and styles of the title, axis
// captions, scale values and legend, edited in the dialog's working copy of the fonts.
#include "graph/frmGraphSetting.h"

#include "core/EditBox.h"
#include "core/FontFaceBox.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "platform/gdi/DeviceContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr QSize FontSampleSize(260, 64);

} // namespace

QWidget *frmGraphSetting::createFontPage()
{
    auto *page = new QWidget;
    cmbFont = new QComboBox(page);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));

    // The face box fills the program's font table on its first use in a run.
    txtFontFace = new FontFaceBox(page);
    txtFontFace->setObjectName(QStringLiteral("txtFontFace"));
    auto *faceLabel = new QLabel(QStringLiteral("フォント名(&F):"), page);
    faceLabel->setBuddy(txtFontFace);

    cmbFontSize = new QComboBox(page);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    EditBox::Install(cmbFontSize);
    auto *sizeLabel = new QLabel(QStringLiteral("サイズ(&S):"), page);
    sizeLabel->setBuddy(cmbFontSize);

    auto *frame = new QGroupBox(QStringLiteral("文字飾り"), page);
    auto *styles = new QHBoxLayout(frame);
    const char *const captions[] = {"太字(&B)", "斜体(&I)", "下線(&U)", "取り消し線(&T)"};
    for (int i = 0; i < 4; ++i) {
        chkFont[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), frame);
        chkFont[size_t(i)]->setObjectName(QStringLiteral("chkFont_%1").arg(i));
        styles->addWidget(chkFont[size_t(i)]);
        connect(chkFont[size_t(i)], &QCheckBox::toggled, this, [this] { StoreFontFromControls(); });
    }

    picFont = new QLabel(page);
    picFont->setObjectName(QStringLiteral("picFont"));
    picFont->setFixedSize(FontSampleSize);

    auto *grid = new QGridLayout(page);
    grid->addWidget(cmbFont, 0, 0, 1, 2);
    grid->addWidget(faceLabel, 1, 0);
    grid->addWidget(txtFontFace, 1, 1);
    grid->addWidget(sizeLabel, 2, 0);
    grid->addWidget(cmbFontSize, 2, 1);
    grid->addWidget(frame, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("サンプル:"), page), 4, 0);
    grid->addWidget(picFont, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);

    // Typed (after the completion) or picked faces, typed or picked sizes.
    connect(txtFontFace, &FontFaceBox::FaceChanged, this, [this] { StoreFontFromControls(); });
    connect(cmbFontSize, &QComboBox::editTextChanged, this, [this] { StoreFontFromControls(); });
    return page;
}

void frmGraphSetting::LoadFontTab()
{
    {
        const QSignalBlocker sizes(cmbFontSize);
        cmbFontSize->clear();
        for (const char *size : {"6", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                                 "28", "36", "48", "72"})
            cmbFontSize->addItem(QString::fromLatin1(size));
        cmbFontSize->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker fonts(cmbFont);
        cmbFont->clear();
        for (const char *slot : {"タイトル", "軸ラベル", "目盛り値", "凡例"})
            cmbFont->addItem(QString::fromUtf8(slot));
        cmbFont->setCurrentIndex(0);
    }
    cmbFont_Click();
    connect(cmbFont, &QComboBox::currentIndexChanged, this, [this] { cmbFont_Click(); });
}

void frmGraphSetting::cmbFont_Click()
{
    const int slot = cmbFont->currentIndex();
    if (slot < 0 || slot >= int(Fonts.size()))
        return;
    bLoading = true;
    int32_t colour = 0;
    const StdFont font = mdTips::ParseFontString(Fonts[size_t(slot)], colour);
    txtFontFace->SetFace(font.Name);
    const QString size = mdTips::FontSizeText(font.Size);
    const int listed = cmbFontSize->findText(size, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    cmbFontSize->setCurrentIndex(listed);
    if (listed < 0)
        cmbFontSize->setEditText(size);
    const bool styles[] = {font.Bold, font.Italic, font.Underline, font.Strikethrough};
    for (size_t i = 0; i < chkFont.size(); ++i)
        chkFont[i]->setChecked(styles[i]);
    bLoading = false;
    DrawFontSample();
}

void frmGraphSetting::StoreFontFromControls()
{
    const int slot = cmbFont->currentIndex();
    if (bLoading || slot < 0 || slot >= int(Fonts.size()))
        return;
    QString &stored = Fonts[size_t(slot)];
    int32_t colour = 0;
    StdFont font = mdTips::ParseFontString(stored, colour);
    font.Name = txtFontFace->Face(); // as typed, installed or not
    if (const std::optional<double> size = mdTips::FontSizeValue(cmbFontSize->currentText()))
        font.Size = *size;
    font.Bold = chkFont[0]->isChecked();
    font.Italic = chkFont[1]->isChecked();
    font.Underline = chkFont[2]->isChecked();
    font.Strikethrough = chkFont[3]->isChecked();
    // The page has no colour: an edited font is written black.
    stored = mdTips::FontToString(font, 0);
    DrawFontSample();
}

void frmGraphSetting::DrawFontSample()
{
    QImage picture = mdTips::BlankPicture(*picFont, FontSampleSize);
    const int slot = cmbFont->currentIndex();
    if (slot >= 0 && slot < int(Fonts.size())) {
        int32_t colour = 0;
        const StdFont font = mdTips::ParseFontString(Fonts[size_t(slot)], colour);
        gdi::DeviceContext dc(&picture);
        const gdi::HGDIOBJ previous = mdTips::SelectFont(dc, font, 0);
        mdTips::DrawTextAt(dc, FontSampleSize.width() / 2, FontSampleSize.height() / 2,
                           QStringLiteral("AaBbあア亜"), 5);
        mdTips::RestoreObject(dc, previous);
    }
    picFont->setPixmap(QPixmap::fromImage(picture));
}
