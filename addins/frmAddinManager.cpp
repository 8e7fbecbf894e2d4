// The add-in manager dialog, built in code. Every text a module supplies is shown as plain
// text; each row carries the module it shows, so modules of one name stay apart.
#include "addins/frmAddinManager.h"

#include "addins/mdAddIn.h"
#include "core/mdTips.h"
#include "platform/drawlib/AddinManager.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The row icons: a module block, green for installable, grey and crossed for not,
// blue for installed.
QIcon rowIcon(const QColor &colour, bool crossed)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is drawn; otherwise
    // garbage would show around the block.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(colour);
    painter.drawRect(2, 3, 11, 10);
    if (crossed) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(3, 4, 13, 13);
        painter.drawLine(13, 4, 3, 13);
    }
    return QIcon(pixmap);
}

// There are 1440 twips to an inch: 2760 twips at 96 dpi give 2760 * 96 / 1440 = 184 pixels. The
// product is formed as a double, so it cannot overflow an int, and a result that CLng refuses
// becomes 0.
int twipsToPixels(int twips, int dpi)
{
    return vb::CLng(double(twips) * dpi / 1440.0).value_or(0);
}

// A group box takes "&" as the mark of an access key: doubled, it is shown as it is.
QString literalTitle(const QString &text)
{
    QString title = text;
    return title.replace(u'&', QStringLiteral("&&"));
}

} // namespace

// m_folder has to end with a separator; AddinFolder() supplies one itself, a given folder gets it
// here. The widgets, icons and layouts are built first and the list is filled last, because
// filling it already writes to the labels, the frame and the buttons.
frmAddinManager::frmAddinManager(QWidget *parent, const QString &folder)
    : QDialog(parent)
    , m_folder(folder.isEmpty() ? mdAddIn::AddinFolder() : mdTips::AddSeparator(folder, QStringLiteral("/")))
{
    setObjectName(QStringLiteral("frmAddinManager"));
    setWindowTitle(QStringLiteral("アドインマネージャ"));
    // The keys are the strings that Row::IconKey holds. RefreshModuleList looks the icons up by
    // them, and a key missing here would give a row without an icon, with no error.
    ilIcon.insert(QStringLiteral("install"), rowIcon(QColor(0x40, 0xb0, 0x40), false));
    ilIcon.insert(QStringLiteral("noinstall"), rowIcon(Qt::lightGray, true));
    ilIcon.insert(QStringLiteral("module"), rowIcon(QColor(0x40, 0x70, 0xd0), false));

    // Title 0 heads the list and titles 1 to 4 stand beside the four values of lblInfo. Title 2 is
    // only a start value: lvModule_ItemClick rewrites it for the kind of module shown.
    static const char *const titles[] = {"モジュール一覧(&M):", "ファイル名:", "機能:",
                                         "バージョン:", "提供元:"};
    for (size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(titles[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    for (size_t i = 0; i < lblInfo.size(); ++i) {
        lblInfo[i] = new QLabel(this);
        lblInfo[i]->setObjectName(QStringLiteral("lblInfo_%1").arg(i));
        lblInfo[i]->setTextFormat(Qt::PlainText);
        // Only the description, at index 1, may wrap over several lines.
        lblInfo[i]->setWordWrap(i == 1);
    }
    lvModule = new QTreeWidget(this);
    lvModule->setObjectName(QStringLiteral("lvModule"));
    lvModule->setRootIsDecorated(false);
    lvModule->setSelectionMode(QAbstractItemView::SingleSelection);
    lvModule->setIconSize(QSize(16, 16));
    // The access key in the label's text moves the focus to its buddy, here the list.
    Label1[0]->setBuddy(lvModule);
    Frame1 = new QGroupBox(QStringLiteral("モジュール"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));

    static const char *const captions[] = {"インストール(&I)", "更新(&R)", "削除(&M)"};
    for (size_t i = 0; i < cmdModule.size(); ++i) {
        cmdModule[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        cmdModule[i]->setObjectName(QStringLiteral("cmdModule_%1").arg(i));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
        // the list could then click one of them, such as the delete button.
        cmdModule[i]->setAutoDefault(false);
        // The loop index is captured by value and is the number that cmdModule_Click switches on,
        // so the order of the captions decides what each button does.
        connect(cmdModule[i], &QPushButton::clicked, this, [this, i] { cmdModule_Click(int(i)); });
    }
    auto *close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("Command1"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *details = new QGridLayout(Frame1);
    // Label1 runs one ahead of lblInfo, as its first entry belongs to the list: row 0 pairs
    // Label1[1] with lblInfo[0], row 3 pairs Label1[4] with lblInfo[3].
    for (int i = 0; i < 4; ++i) {
        details->addWidget(Label1[size_t(i) + 1], i, 0, Qt::AlignTop);
        details->addWidget(lblInfo[size_t(i)], i, 1);
    }
    details->setColumnStretch(1, 1);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : cmdModule)
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(Label1[0]);
    listColumn->addWidget(lvModule, 1);
    listColumn->addWidget(Frame1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);

    // Form load.
    lvModule->setColumnCount(2);
    lvModule->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("状態")});
    lvModule->setColumnWidth(0, twipsToPixels(2760, logicalDpiX()));
    lvModule->setColumnWidth(1, twipsToPixels(1600, logicalDpiX()));
    lvModule->setMinimumWidth(twipsToPixels(2760 + 1600 + 400, logicalDpiX()));
    for (QLabel *label : lblInfo)
        label->clear();
    // A row chosen by the mouse or the keyboard shows its module.
    connect(lvModule, &QTreeWidget::itemSelectionChanged, this,
            [this] { lvModule_ItemClick(selectedRow()); });
    // The size is settled before the form is placed, since its position depends on its height.
    adjustSize();
    mdTips::CenterFormThird(*this);
    RefreshModuleList();
}

frmAddinManager::~frmAddinManager() = default;

// The result also indexes m_rows: RefreshModuleList adds to the tree and to m_rows in step, and
// the tree is not sorted. Sorting it would make the buttons act on another module than the one
// selected.
int frmAddinManager::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = lvModule->selectedItems();
    return selected.isEmpty() ? -1 : lvModule->indexOfTopLevelItem(selected.first());
}

// Rebuilds the tree and m_rows together, installed add-ins first and module files after them. The
// old selection is not kept: the first row is chosen again.
void frmAddinManager::RefreshModuleList()
{
    cModuleFiles = gAddinManager ? gAddinManager->FindModules(m_folder, true) : drawlib::ModuleFileList();

    // Clearing can raise itemSelectionChanged while m_rows still has the old rows. No row is
    // selected by then, so lvModule_ItemClick gets -1 and returns.
    lvModule->clear();
    m_rows.clear();
    auto addRow = [this](const QString &name, const QString &iconKey, const QString &state) {
        auto *item = new QTreeWidgetItem(lvModule, {name, state});
        item->setIcon(0, ilIcon.value(iconKey));
        item->setData(0, Qt::UserRole, iconKey);
    };
    if (gAddinManager) {
        const drawlib::AddinList &addins = gAddinManager->Addins();
        // The lists of drawlib count from 1, m_rows and the tree from 0.
        for (int32_t k = 1; k <= addins.Count(); ++k) {
            m_rows.push_back({QStringLiteral("module"), addins.Item(k), nullptr});
            addRow(addins.Item(k)->Name(), QStringLiteral("module"), QStringLiteral("インストール済み"));
        }
    }
    for (int32_t k = 1; k <= cModuleFiles.Count(); ++k) {
        const std::shared_ptr<drawlib::ModuleFile> file = cModuleFiles.Item(k);
        const bool refused = file->CannotInstall();
        const QString iconKey = refused ? QStringLiteral("noinstall") : QStringLiteral("install");
        // Exactly one of the two pointers is set in a row. The other functions tell an installed
        // add-in from a module file by which one is null.
        m_rows.push_back({iconKey, nullptr, file});
        addRow(file->Name(), iconKey,
               refused ? QStringLiteral("インストール不可") : QStringLiteral("未インストール"));
    }
    if (lvModule->topLevelItemCount() > 0) {
        lvModule->setCurrentItem(lvModule->topLevelItem(0));
        // Called directly as well, so that the first row's details are shown whether or not making
        // it current raised the selection signal.
        lvModule_ItemClick(0);
    }
}

// Shows the row's module and sets the buttons by its icon key: "install" enables only installing,
// "module" only deleting, "noinstall" neither. The refresh button is left alone and stays usable.
void frmAddinManager::lvModule_ItemClick(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    const Row &shown = m_rows[size_t(row)];
    cmdModule[0]->setEnabled(shown.IconKey == u"install");
    cmdModule[2]->setEnabled(shown.IconKey == u"module");
    // Installed add-ins and module files answer the same questions.
    auto showDetails = [this](const auto &module, const QString &kind) {
        Frame1->setTitle(literalTitle(module.Name()));
        Label1[2]->setText(kind);
        lblInfo[0]->setText(mdTips::ShortenPath(module.FileName(), 50));
        lblInfo[1]->setText(module.Description());
        lblInfo[2]->setText(module.Version());
        lblInfo[3]->setText(module.Provider());
    };
    if (shown.Addin)
        showDetails(*shown.Addin, QStringLiteral("機能:"));
    else if (shown.File)
        showDetails(*shown.File, QStringLiteral("モジュール:"));
}

void frmAddinManager::cmdModule_Click(int index)
{
    switch (index) {
    case 0:
        InstallSelected();
        break;
    case 1:
        // The manager is refreshed first because the rows are built from its list.
        if (gAddinManager)
            gAddinManager->Refresh();
        RefreshModuleList();
        break;
    case 2:
        DeleteSelected();
        break;
    default:
        break;
    }
}

void frmAddinManager::InstallSelected()
{
    const int row = selectedRow();
    // A row of an installed add-in has no File, so it ends here without a message.
    if (row < 0 || !m_rows[size_t(row)].File)
        return;
    // This copy keeps the module file alive through the message boxes and after RefreshModuleList
    // has emptied m_rows.
    const std::shared_ptr<drawlib::ModuleFile> file = m_rows[size_t(row)].File;
    if (vb::MsgBox(file->Name() + QStringLiteral(" をインストールします。"), vb::vbYesNo | vb::vbQuestion)
        != vb::vbYes)
        return;
    // After a failure the list and its selection stay as they are.
    if (!file->Install()) {
        vb::MsgBox(QStringLiteral("インストールすることができません。"), vb::vbCritical);
        return;
    }
    vb::MsgBox(QStringLiteral("正常にインストールされました。"), vb::vbInformation);
    if (gAddinManager)
        gAddinManager->Refresh();
    RefreshModuleList();
}

void frmAddinManager::DeleteSelected()
{
    const int row = selectedRow();
    if (row < 0) {
        vb::MsgBox(QStringLiteral("モジュールを選択してください。"), vb::vbInformation);
        return;
    }
    // A row of a module file has no Addin and is passed over in silence; only a missing selection
    // gets a message.
    const std::shared_ptr<drawlib::Addin> addin = m_rows[size_t(row)].Addin;
    if (!addin || !gAddinManager)
        return;
    const QString name = addin->Name();
    // The second button, No, is the default, so that pressing Enter does not delete the add-in.
    if (vb::MsgBox(name + QStringLiteral(" を削除します。"),
                   vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2)
        != vb::vbYes)
        return;
    // The position the add-in has now: the row carries the add-in, not its number.
    drawlib::AddinList &addins = gAddinManager->Addins();
    // Positions start at 1, so 0 stands for not found and also keeps the loop going. Pointers are
    // compared, not names, which tells two add-ins of one name apart.
    int32_t position = 0;
    for (int32_t k = 1; k <= addins.Count() && position == 0; ++k) {
        if (addins.Item(k) == addin)
            position = k;
    }
    if (!addins.Remove(position)) {
        vb::MsgBox(name + QStringLiteral(" を削除することができません。"), vb::vbCritical);
        return;
    }
    vb::MsgBox(name + QStringLiteral(" は削除されました。"), vb::vbInformation);
    RefreshModuleList();
}
