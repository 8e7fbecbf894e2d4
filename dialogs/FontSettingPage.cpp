// The settings dialogs' font page: its controls, showing and reading a font, the sample.
#include "dialogs/FontSettingPage.h"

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

namespace {

constexpr QSize FontSampleSize(260, 64);

} // namespace

FontSettingPage::FontSettingPage(const QStringList &targets, const QString &faceLabel, const QString &faceName,
                                 QWidget *parent)
    : QWidget(parent)
{
    cmbFont = new QComboBox(this);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->addItems(targets);
    cmbFont->setCurrentIndex(targets.isEmpty() ? -1 : 0);

    // The face box fills the program's font table on its first use in a run.
    m_face = new FontFaceBox(this);
    m_face->setObjectName(faceName);
    auto *faceCaption = new QLabel(faceLabel, this);
    faceCaption->setBuddy(m_face);

    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    EditBox::Install(cmbFontSize);
    for (const char *size : {"6", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                             "48", "72"})
        cmbFontSize->addItem(QString::fromLatin1(size));
    cmbFontSize->setCurrentIndex(-1);
    auto *sizeCaption = new QLabel(QStringLiteral("サイズ(&S):"), this);
    sizeCaption->setBuddy(cmbFontSize);

    auto *frame = new QGroupBox(QStringLiteral("文字飾り"), this);
    auto *styles = new QHBoxLayout(frame);
    const char *const captions[] = {"太字(&B)", "斜体(&I)", "下線(&U)", "取り消し線(&T)"};
    for (int i = 0; i < 4; ++i) {
        chkFont[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), frame);
        chkFont[size_t(i)]->setObjectName(QStringLiteral("chkFont_%1").arg(i));
        styles->addWidget(chkFont[size_t(i)]);
        connect(chkFont[size_t(i)], &QCheckBox::toggled, this, &FontSettingPage::FontEdited);
    }

    picFont = new QLabel(this);
    picFont->setObjectName(QStringLiteral("picFont"));
    picFont->setFixedSize(FontSampleSize);

    auto *grid = new QGridLayout(this);
    grid->addWidget(cmbFont, 0, 0, 1, 2);
    grid->addWidget(faceCaption, 1, 0);
    grid->addWidget(m_face, 1, 1);
    grid->addWidget(sizeCaption, 2, 0);
    grid->addWidget(cmbFontSize, 2, 1);
    grid->addWidget(frame, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("サンプル:"), this), 4, 0);
    grid->addWidget(picFont, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);

    connect(cmbFont, &QComboBox::currentIndexChanged, this, &FontSettingPage::TargetChanged);
    // Typed (after the completion) or picked faces, typed or picked sizes.
    connect(m_face, &FontFaceBox::FaceChanged, this, &FontSettingPage::FontEdited);
    connect(cmbFontSize, &QComboBox::editTextChanged, this, &FontSettingPage::FontEdited);
}

int FontSettingPage::CurrentTarget() const
{
    return cmbFont->currentIndex();
}

void FontSettingPage::ShowFont(const StdFont &font)
{
    m_face->SetFace(font.Name);
    // The size as the font string writes it: whole sizes without decimals.
    const QString size = mdTips::FontSizeText(font.Size);
    const int listed = cmbFontSize->findText(size, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    cmbFontSize->setCurrentIndex(listed);
    if (listed < 0)
        cmbFontSize->setEditText(size);
    const bool styles[] = {font.Bold, font.Italic, font.Underline, font.Strikethrough};
    for (size_t i = 0; i < chkFont.size(); ++i)
        chkFont[i]->setChecked(styles[i]);
}

StdFont FontSettingPage::ControlsFont(StdFont font) const
{
    if (const QString face = m_face->Face(); !face.trimmed().isEmpty())
        font.Name = face;
    if (const std::optional<double> size = mdTips::FontSizeValue(cmbFontSize->currentText()))
        font.Size = *size;
    font.Bold = chkFont[0]->isChecked();
    font.Italic = chkFont[1]->isChecked();
    font.Underline = chkFont[2]->isChecked();
    font.Strikethrough = chkFont[3]->isChecked();
    return font;
}

void FontSettingPage::DrawSample(const StdFont &font)
{
    QImage picture = mdTips::BlankPicture(*picFont, FontSampleSize);
    {
        gdi::DeviceContext dc(&picture);
        const gdi::HGDIOBJ previous = mdTips::SelectFont(dc, font, 0);
        mdTips::DrawTextAt(dc, FontSampleSize.width() / 2, FontSampleSize.height() / 2,
                           QStringLiteral("AaBbあア亜"), 5);
        mdTips::RestoreObject(dc, previous);
    }
    picFont->setPixmap(QPixmap::fromImage(picture));
}
