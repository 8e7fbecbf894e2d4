// The display settings dialog: its frame, the displacement page, the scale parts of the
// vector page, loading, storing and the defaults button.
#include "dialogs/frmDrawSettings.h"

#include "core/EditBox.h"
#include "core/mdApplicationSettingSubkeys.h"
#include "core/mdTips.h"
#include "dialogs/SettingButtons.h"
#include "model/ResultModel.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The position of each entry is what the Fiducial settings store, so reordering the entries would
// change the meaning of saved settings. Both scale lists show a leading part of this array:
// displacement takes all four, vector the first three.
const char *const kScaleReferences[] = {"なし", "１．０基準", "最大値基準", "実際の値"};

// The frame of a scale reference list and a reference length in millimetres.
QGroupBox *scaleFrame(const QString &title, QComboBox *reference, QLineEdit *length, QWidget *parent)
{
    // The two controls arrive as children of the page. Adding them to the grid reparents them to
    // this frame, which owns them from then on.
    auto *frame = new QGroupBox(title, parent);
    auto *referenceLabel = new QLabel(QStringLiteral("基準値(&D):"), frame);
    referenceLabel->setBuddy(reference);
    auto *lengthLabel = new QLabel(QStringLiteral("スケール(&S):"), frame);
    lengthLabel->setBuddy(length);
    auto *grid = new QGridLayout(frame);
    grid->addWidget(referenceLabel, 0, 0);
    grid->addWidget(reference, 0, 1, 1, 2);
    grid->addWidget(lengthLabel, 1, 0);
    grid->addWidget(length, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), frame), 1, 2);
    // The empty fourth column takes up spare width, so the box and its "mm" stay together at the
    // left.
    grid->setColumnStretch(3, 1);
    return frame;
}

void fillScaleList(QComboBox *list, int count)
{
    // Entries are taken from the start of kScaleReferences, so count must not exceed its four
    // entries.
    list->clear();
    for (int i = 0; i < count; ++i)
        list->addItem(QString::fromUtf8(kScaleReferences[i]));
}

// A list index that the list does not have leaves it without a selection.
void selectListIndex(QComboBox *list, int32_t index)
{
    // Index 3 is valid in the displacement list but gives no selection in the vector list, which
    // has three entries. StoreSettings writes the list's current index back as it is, so such a
    // value returns as -1.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// A scale box's text: millimetres with one decimal.
QString scaleText(double millimetres)
{
    return vb::Format(millimetres, "0.0");
}

} // namespace

frmDrawSettings::frmDrawSettings(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDrawSettings"));
    setWindowTitle(QStringLiteral("描画設定"));

    // The tab positions are fixed by this order: loadSettings switches off tab 0 and tab 2 by
    // number, so a page inserted before them would shift the wrong one out of use.
    tbTab = new QTabWidget(this);
    tbTab->setObjectName(QStringLiteral("tbTab"));
    tbTab->addTab(createDisplacementPage(), QStringLiteral("変位図"));
    tbTab->addTab(createVectorPage(), QStringLiteral("ベクトル図"));
    tbTab->addTab(createContourPage(), QStringLiteral("コンタ図"));

    // Enter presses the button that has the focus, elsewhere "設定".
    auto *setDefault = new QPushButton(QStringLiteral("規定値として設定"), this);
    setDefault->setObjectName(QStringLiteral("cmdSetDefault"));
    connect(setDefault, &QPushButton::clicked, this, &frmDrawSettings::cmdSetDefault_Click);
    QHBoxLayout *buttons = SettingButtons(this, [this](int index) { Command1_Click(index); });
    buttons->insertWidget(0, setDefault);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tbTab);
    layout->addLayout(buttons);

    adjustSize();
    mdTips::CenterFormThird(*this);
    // Loading comes last because it fills controls on all three pages and reads the tab count, so
    // the pages must already exist.
    loadSettings();
}

QWidget *frmDrawSettings::createDisplacementPage()
{
    auto *page = new QWidget;
    cmbDispScale = new QComboBox(page);
    cmbDispScale->setObjectName(QStringLiteral("cmbDispScale"));
    txtDispScale = new QLineEdit(page);
    txtDispScale->setObjectName(QStringLiteral("txtDispScale"));
    chkDispOrgMesh = new QCheckBox(QStringLiteral("変位前のメッシュを描画(&O)"), page);
    chkDispOrgMesh->setObjectName(QStringLiteral("chkDispOrgMesh"));
    chkDispPaintLegend = new QCheckBox(QStringLiteral("凡例の描画(&L)"), page);
    chkDispPaintLegend->setObjectName(QStringLiteral("chkDispPaintLegend"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(scaleFrame(QStringLiteral("変位スケール"), cmbDispScale, txtDispScale, page));
    layout->addWidget(chkDispOrgMesh);
    layout->addWidget(chkDispPaintLegend);
    layout->addStretch();

    // This only tidies what the box shows. StoreSettings does not depend on it, as ScaleValue
    // rounds the raw text itself.
    EditBox::Install(txtDispScale, [this] { txtDispScale->setText(NormalScaleText(txtDispScale->text())); });
    return page;
}

QWidget *frmDrawSettings::createVectorPage()
{
    auto *page = new QWidget;
    cmbVectorScale = new QComboBox(page);
    cmbVectorScale->setObjectName(QStringLiteral("cmbVectorScale"));
    txtVectorScale = new QLineEdit(page);
    txtVectorScale->setObjectName(QStringLiteral("txtVectorScale"));
    chkVectorPaintLegend = new QCheckBox(QStringLiteral("凡例の描画(&L)"), page);
    chkVectorPaintLegend->setObjectName(QStringLiteral("chkVectorPaintLegend"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(scaleFrame(QStringLiteral("ベクトルスケール"), cmbVectorScale, txtVectorScale, page));
    // The item-set frame is created without a parent and gets the page as its parent through this
    // layout.
    layout->addWidget(createItemSetFrame());
    layout->addWidget(chkVectorPaintLegend);
    layout->addStretch();

    EditBox::Install(txtVectorScale,
                     [this] { txtVectorScale->setText(NormalScaleText(txtVectorScale->text())); });
    return page;
}

std::optional<int32_t> frmDrawSettings::ScaleValue(const QString &text)
{
    // Whole millimetres first, then tenths, in 64 bits; nothing below 0.
    const double millimetres = vb::Val(text);
    // Text without a leading number reads as 0 and ends here too, so an empty box stores 0 rather
    // than keeping the old scale.
    if (millimetres <= 0)
        return 0;
    const std::optional<int32_t> whole = vb::CLng(millimetres);
    if (!whole)
        return std::nullopt;
    // "12.6" becomes 13 and then 130. An entry of 300000000 fits 32 bits as whole millimetres, but
    // ten times that is 3000000000, above INT32_MAX, so the result is nullopt; a 32-bit product
    // would overflow before the test.
    const int64_t tenths = int64_t(*whole) * 10;
    if (tenths > INT32_MAX)
        return std::nullopt;
    return int32_t(tenths);
}

QString frmDrawSettings::NormalScaleText(const QString &text)
{
    // "-5" is raised to 0 and shown as "0.0". The 32-bit limit applies here before the
    // multiplication by ten, so a text can be normalised although ScaleValue has no result for it.
    const std::optional<int32_t> whole = vb::CLng(std::max(vb::Val(text), 0.0));
    return whole ? scaleText(*whole) : text;
}

void frmDrawSettings::loadSettings()
{
    // While this flag is up, the contour handlers do not redraw and the item-set handlers do not
    // write into ItemSets, so filling the controls cannot be mistaken for the user's edits.
    bLoading = true;
    const ResultModel &model = gResultModel;
    fillScaleList(cmbDispScale, 4);
    fillScaleList(cmbVectorScale, 3);

    // One entry for each result item, in model order, makes the index in the X list equal to the
    // item number. showItemSet and cmbVectorItem_Click rely on that, so the list must not be
    // sorted or filtered.
    for (const ResultItem &item : model.Items)
        cmbVectorItem[0]->addItem(item.Name);
    cmbVectorItem[0]->setCurrentIndex(-1);
    txtVectorItem->clear();
    const VectorSettings &vector = gSettings.Vector;
    // The stored count and the list's length may differ: a count of 5 with three sets gives 3, and
    // a negative count gives 0. From here on the count and ItemSets have the same length, and
    // edits touch only this copy until StoreSettings runs.
    nItemSetCount = int32_t(std::clamp<qsizetype>(vector.ItemCount, 0, vector.Items.size()));
    ItemSets = vector.Items.mid(0, nItemSetCount);

    const DisplacementSettings &displacement = gSettings.Displacement;
    selectListIndex(cmbDispScale, displacement.Fiducial);
    // The setting holds tenths of a millimetre, so 130 is shown as "13.0".
    txtDispScale->setText(scaleText(displacement.Scale * 0.1));
    chkDispPaintLegend->setChecked(displacement.Legend);
    chkDispOrgMesh->setChecked(displacement.Original);
    // Disabling a page only bars access to it. Its controls are still loaded here and written back
    // by StoreSettings.
    tbTab->setTabEnabled(0, !model.NoDisplacement);

    selectListIndex(cmbVectorScale, vector.Fiducial);
    txtVectorScale->setText(scaleText(vector.Scale * 0.1));
    loadItemSetList();
    chkVectorPaintLegend->setChecked(vector.Legend);

    loadContourPage();
    tbTab->setTabEnabled(2, !model.LineElementsOnly);

    // The flag must fall before the first set is selected, since lstVectorItem_Click returns at
    // once while it is up. The preview is drawn once here instead of for every control that was
    // loaded.
    bLoading = false;
    DrawContourPreview();
    if (nItemSetCount > 0)
        selectItemSetRow(0);
    // The first enabled page is opened. The vector page is not disabled above, so the search ends
    // there at the latest.
    for (int tab = 0; tab < tbTab->count(); ++tab) {
        if (tbTab->isTabEnabled(tab)) {
            tbTab->setCurrentIndex(tab);
            break;
        }
    }
}

void frmDrawSettings::StoreSettings(AppSettings &settings) const
{
    DisplacementSettings &displacement = settings.Displacement;
    // A scale that does not fit leaves the target's own value in place. The caller therefore
    // decides the fallback by what the passed settings already hold.
    displacement.Fiducial = cmbDispScale->currentIndex();
    if (const std::optional<int32_t> scale = ScaleValue(txtDispScale->text()))
        displacement.Scale = *scale;
    displacement.Legend = chkDispPaintLegend->isChecked();
    displacement.Original = chkDispOrgMesh->isChecked();

    // Count and list are written together, so a later load finds them in agreement.
    settings.Vector.ItemCount = nItemSetCount;
    settings.Vector.Items = ItemSets;

    VectorSettings &vector = settings.Vector;
    vector.Fiducial = cmbVectorScale->currentIndex();
    if (const std::optional<int32_t> scale = ScaleValue(txtVectorScale->text()))
        vector.Scale = *scale;
    vector.Legend = chkVectorPaintLegend->isChecked();

    storeContourPage(settings.Contour);
}

void frmDrawSettings::Command1_Click(int index)
{
    // Index 0 confirms and any other index cancels. Until the confirmation, edits live in the
    // controls, ItemSets and m_userColors, so rejecting needs no undo.
    m_okSelect = index == 0;
    if (m_okSelect) {
        StoreSettings(gSettings);
        accept();
    } else {
        reject();
    }
}

void frmDrawSettings::cmdSetDefault_Click()
{
    const QString prompt = QStringLiteral("現在の設定値をアプリケーションの規定値として設定します。\r\n"
                                          "（ただし、ベクトル図のアイテムセットだけは規定値とは設定されません）");
    // "No" is the preselected button, so pressing Enter by habit does not replace the defaults.
    if (vb::MsgBox(prompt, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) != vb::vbYes)
        return;
    // A scale that does not fit keeps the current setting rather than 0.
    AppSettings defaults;
    // These fields may not be filled by StoreSettings: the two scales when their text does not
    // fit, and Divide because no control of this dialog sets it. Without the copies the saved
    // defaults would take the values of a fresh AppSettings.
    defaults.Displacement.Scale = gSettings.Displacement.Scale;
    defaults.Vector.Scale = gSettings.Vector.Scale;
    defaults.Contour.Divide = gSettings.Contour.Divide;
    // Storing into a local object leaves gSettings unchanged, so setting defaults does not confirm
    // the dialog, which stays open.
    StoreSettings(defaults);
    mdApplication::SaveDrawSettings(defaults);
}
