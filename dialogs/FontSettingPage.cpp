// The settings dialogs' font page: its controls, showing and reading a font, the sample.
#include "dialogs/FontSettingPage.h"

#include "core/EditBox.h"
#include "core/FontFaceBox.h"
#include "core/FontFaceList.h"
#include "core/ListComboBox.h"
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
#include <QListWidget>
#include <QPixmap>

namespace {

// The label and the picture drawn for it share this size, and the text position in DrawSample is
// derived from it.
constexpr QSize FontSampleSize(260, 64);

} // namespace

FontSettingPage::FontSettingPage(const QStringList &targets, Lists lists, const QString &faceLabel, QWidget *parent)
    : QWidget(parent)
{
    cmbFont = new QComboBox(this);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->addItems(targets);
    // No TargetChanged results from this, because the signal is connected only at the end of the
    // constructor.
    cmbFont->setCurrentIndex(targets.isEmpty() ? -1 : 0);

    QStringList sizes;
    for (const char *size : {"6", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36",
                             "48", "72"})
        sizes.append(QString::fromLatin1(size));

    // The face controls fill the program's font table on their first use in a run.
    QWidget *face = nullptr;
    // The captions, the object name and the layout below work on these two plain widgets,
    // whichever pair of controls is made.
    QWidget *size = nullptr;
    // Each branch sets one face and one size pointer and leaves the other two null. ShowFont,
    // faceText and sizeText tell the variants apart by testing for null, so both pointers of a
    // pair must be set together.
    if (lists == Lists::DropDown) {
        m_faceBox = new FontFaceBox(this);
        m_faceBox->setObjectName(QStringLiteral("cmbFontFace"));
        connect(m_faceBox, &FontFaceBox::FaceChanged, this, &FontSettingPage::FontEdited);
        m_sizeBox = new QComboBox(this);
        m_sizeBox->setEditable(true);
        EditBox::Install(m_sizeBox);
        m_sizeBox->addItems(sizes);
        // Filling an empty combo box makes its first entry current. Clearing that keeps the box
        // blank until ShowFont, and doing it before the connection below keeps FontEdited quiet.
        m_sizeBox->setCurrentIndex(-1);
        connect(m_sizeBox, &QComboBox::editTextChanged, this, &FontSettingPage::FontEdited);
        face = m_faceBox;
        size = m_sizeBox;
    } else {
        m_faceList = new FontFaceList(this);
        m_faceList->setMinimumWidth(180);
        connect(m_faceList, &FontFaceList::FaceChanged, this, &FontSettingPage::FontEdited);
        m_sizeList = new ListComboBox(this);
        m_sizeList->setFixedWidth(64);
        m_sizeList->list()->addItems(sizes);
        // A typed size, or the text of a picked one.
        connect(m_sizeList, &ListComboBox::editTextChanged, this, &FontSettingPage::FontEdited);
        face = m_faceList;
        size = m_sizeList;
    }
    // Both variants use one name, so the size control is found by name in either.
    size->setObjectName(QStringLiteral("cmbFontSize"));
    auto *faceCaption = new QLabel(faceLabel, this);
    // The buddy lets the caption's shortcut key move the focus to the control.
    faceCaption->setBuddy(face);
    auto *sizeCaption = new QLabel(QStringLiteral("サイズ(&S):"), this);
    sizeCaption->setBuddy(size);

    auto *frame = new QGroupBox(QStringLiteral("文字飾り"), this);
    auto *styles = new QHBoxLayout(frame);
    // The order here fixes the indices of chkFont: 0 bold, 1 italic, 2 underline, 3 strikethrough.
    // ShowFont and ControlsFont rely on the same order.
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
    auto *sampleCaption = new QLabel(QStringLiteral("サンプル:"), this);

    auto *grid = new QGridLayout(this);
    grid->addWidget(cmbFont, 0, 0, 1, 2);
    if (lists == Lists::DropDown) {
        grid->addWidget(faceCaption, 1, 0);
        grid->addWidget(face, 1, 1);
        grid->addWidget(sizeCaption, 2, 0);
        grid->addWidget(size, 2, 1);
        grid->addWidget(frame, 3, 0, 1, 2);
        grid->addWidget(sampleCaption, 4, 0);
        grid->addWidget(picFont, 4, 1);
        grid->setColumnStretch(1, 1);
    } else {
        // The faces and the sizes side by side, each list below its text.
        grid->addWidget(faceCaption, 1, 0);
        grid->addWidget(sizeCaption, 1, 1);
        grid->addWidget(face, 2, 0);
        grid->addWidget(size, 2, 1);
        grid->addWidget(frame, 3, 0, 1, 2);
        grid->addWidget(sampleCaption, 4, 0, 1, 2);
        grid->addWidget(picFont, 5, 0, 1, 2);
        grid->setColumnStretch(0, 1);
    }
    // rowCount is one past the last row used (5 for DropDown, 6 for AlwaysShown), so an empty row
    // below the controls takes the spare height.
    grid->setRowStretch(grid->rowCount(), 1);

    // Connected last, so that filling the target list above does not signal a dialog whose own
    // setup is still running.
    connect(cmbFont, &QComboBox::currentIndexChanged, this, &FontSettingPage::TargetChanged);
}

int FontSettingPage::CurrentTarget() const
{
    return cmbFont->currentIndex();
}

void FontSettingPage::ShowFont(const StdFont &font)
{
    // The size as the font string writes it: whole sizes without decimals; a size the
    // list lacks is shown as text with no entry current.
    const QString size = mdTips::FontSizeText(font.Size);
    if (m_faceBox != nullptr) {
        m_faceBox->SetFace(font.Name);
        const int listed = m_sizeBox->findText(size, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // The index goes first because changing it replaces the edit text, with -1 clearing it.
        // Size 9 is found at index 2; 10.5 is not listed, and its text has to be written
        // afterwards.
        m_sizeBox->setCurrentIndex(listed);
        if (listed < 0)
            m_sizeBox->setEditText(size);
    } else {
        m_faceList->SetFace(font.Name);
        m_sizeList->setCurrentIndex(m_sizeList->findText(size));
        // In this variant the text is written whether or not the size is listed.
        m_sizeList->setEditText(size);
    }
    const bool styles[] = {font.Bold, font.Italic, font.Underline, font.Strikethrough};
    // A check box signals only when its state really changes. FontEdited can therefore fire in the
    // middle of this method, and ControlsFont called from such a handler mixes the new face with
    // styles not yet shown.
    for (size_t i = 0; i < chkFont.size(); ++i)
        chkFont[i]->setChecked(styles[i]);
}

// The font comes in by value and supplies whatever the controls do not, so the caller's copy stays
// unchanged.
StdFont FontSettingPage::ControlsFont(StdFont font) const
{
    // Trimming serves only the test for a blank face; the name is taken over as typed.
    if (const QString face = faceText(); !face.trimmed().isEmpty())
        font.Name = face;
    // Text such as "abc", "0" or "3000" gives no value, and the size passed in stays.
    if (const std::optional<double> size = mdTips::FontSizeValue(sizeText()))
        font.Size = *size;
    font.Bold = chkFont[0]->isChecked();
    font.Italic = chkFont[1]->isChecked();
    font.Underline = chkFont[2]->isChecked();
    font.Strikethrough = chkFont[3]->isChecked();
    return font;
}

QString FontSettingPage::faceText() const
{
    // The face pointers are set one or the other in the constructor, so the one not null is the
    // control in use.
    return m_faceBox != nullptr ? m_faceBox->Face() : m_faceList->Face();
}

QString FontSettingPage::sizeText() const
{
    return m_sizeBox != nullptr ? m_sizeBox->currentText() : m_sizeList->currentText();
}

void FontSettingPage::DrawSample(const StdFont &font)
{
    QImage picture = mdTips::BlankPicture(*picFont, FontSampleSize);
    {
        // The inner block ends the device context before the picture is converted below, so that
        // drawing on the image is finished by then.
        gdi::DeviceContext dc(&picture);
        const gdi::HGDIOBJ previous = mdTips::SelectFont(dc, font, 0);
        // The anchor is the middle of the sample, at 130, 32.
        mdTips::DrawTextAt(dc, FontSampleSize.width() / 2, FontSampleSize.height() / 2,
                           QStringLiteral("AaBbあア亜"), 5);
        // The font selected before goes back while the context still exists.
        mdTips::RestoreObject(dc, previous);
    }
    picFont->setPixmap(QPixmap::fromImage(picture));
}
