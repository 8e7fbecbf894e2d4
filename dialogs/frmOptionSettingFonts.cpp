// The options dialog's "フォント" page: face, size and styles of the legends' and the
// values' fonts, with a sample of the font.
#include "dialogs/frmOptionSetting.h"

#include "core/EditBox.h"
#include "core/FontFaceBox.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

constexpr QSize FontSampleSize(260, 64);
// The largest point size a font takes; larger and non-positive sizes are refused.
constexpr double MaxFontSize = 2160;

} // namespace

QWidget *frmOptionSetting::createFontPage()
{
    auto *page = new QWidget;
    cmbFont = new QComboBox(page);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));

    cmbFontFace = new FontFaceBox(page);
    cmbFontFace->setObjectName(QStringLiteral("cmbFontFace"));
    auto *faceLabel = new QLabel(QStringLiteral("フォント(&F):"), page);
    faceLabel->setBuddy(cmbFontFace);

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
        connect(chkFont[size_t(i)], &QCheckBox::toggled, this, [this] { UpdateFontSample(); });
    }

    picFont = new QLabel(page);
    picFont->setObjectName(QStringLiteral("picFont"));
    picFont->setFixedSize(FontSampleSize);

    auto *grid = new QGridLayout(page);
    grid->addWidget(cmbFont, 0, 0, 1, 2);
    grid->addWidget(faceLabel, 1, 0);
    grid->addWidget(cmbFontFace, 1, 1);
    grid->addWidget(sizeLabel, 2, 0);
    grid->addWidget(cmbFontSize, 2, 1);
    grid->addWidget(frame, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("サンプル:"), page), 4, 0);
    grid->addWidget(picFont, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);

    connect(cmbFontFace, &FontFaceBox::FaceChanged, this, [this] { UpdateFontSample(); });
    connect(cmbFontSize, &QComboBox::editTextChanged, this, [this] { UpdateFontSample(); });
    return page;
}

void frmOptionSetting::InitFontLists()
{
    // The face box lists the program's font table, filled on its first use only.
    const QSignalBlocker blocker(cmbFontSize);
    cmbFontSize->clear();
    for (const char *size : {"6", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22",
                             "24", "26", "28", "36", "48", "72"})
        cmbFontSize->addItem(QString::fromLatin1(size));
    cmbFontSize->setCurrentIndex(-1);
}

void frmOptionSetting::cmbFont_Click()
{
    bLoading = true;
    int32_t colour = 0;
    const StdFont font = mdTips::ParseFontString(m_option.Fonts[size_t(std::clamp(cmbFont->currentIndex(), 0, 3))], colour);
    cmbFontFace->SetFace(font.Name);
    // The size as the font string writes it: whole sizes without decimals.
    const QString size = mdTips::FontSizeText(font.Size);
    const int listed = cmbFontSize->findText(size, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    cmbFontSize->setCurrentIndex(listed);
    if (listed < 0)
        cmbFontSize->setEditText(size);
    const bool styles[] = {font.Bold, font.Italic, font.Underline, font.Strikethrough};
    for (size_t i = 0; i < chkFont.size(); ++i)
        chkFont[i]->setChecked(styles[i]);
    bLoading = false;
    UpdateFontSample();
}

void frmOptionSetting::UpdateFontSample()
{
    if (bLoading)
        return;
    QString &stored = m_option.Fonts[size_t(std::clamp(cmbFont->currentIndex(), 0, 3))];
    int32_t colour = 0;
    StdFont font = mdTips::ParseFontString(stored, colour);
    // A face or size the font refuses leaves the stored one.
    if (const QString face = cmbFontFace->Face(); !face.trimmed().isEmpty())
        font.Name = face;
    if (const double size = vb::Val(cmbFontSize->currentText()); size > 0 && size <= MaxFontSize)
        font.Size = size;
    font.Bold = chkFont[0]->isChecked();
    font.Italic = chkFont[1]->isChecked();
    font.Underline = chkFont[2]->isChecked();
    font.Strikethrough = chkFont[3]->isChecked();
    // Written without a colour: the legends and values take theirs elsewhere.
    stored = mdTips::FontToString(font, 0);

    QImage picture = mdTips::BlankPicture(*picFont, FontSampleSize);
    {
        gdi::DeviceContext dc(&picture);
        const int32_t saved = dc.SaveDC();
        const gdi::HGDIOBJ previous = mdTips::SelectFont(dc, font, 0);
        mdTips::DrawTextAt(dc, FontSampleSize.width() / 2, FontSampleSize.height() / 2,
                           QStringLiteral("AaBbあア亜"), 5);
        mdTips::RestoreObject(dc, previous);
        dc.RestoreDC(saved);
    }
    picFont->setPixmap(QPixmap::fromImage(picture));
}
