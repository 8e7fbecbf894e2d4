// The result properties window, built in code.
#include "dialogs/frmProperties.h"

#include "core/WorkProgress.h"
#include "core/mdApplication.h"
#include "core/mdApplicationPropertyFile.h"
#include "core/mdTips.h"
#include "core/mdTipsDraw.h"
#include "dialogs/PropertyListModel.h"
#include "model/ResultModel.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/WholeFile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>

#include <sys/stat.h>

namespace {

// True when both paths name one existing file (through links or not).
bool sameFile(const QString &a, const QString &b)
{
    // stat follows links, and equal device and inode numbers mean one file even under different
    // names. A path that does not exist yet fails stat, so a new file never matches.
    struct stat sa {};
    struct stat sb {};
    const QByteArray na = QFile::encodeName(a);
    const QByteArray nb = QFile::encodeName(b);
    return !a.isEmpty() && !b.isEmpty() && ::stat(na.constData(), &sa) == 0
           && ::stat(nb.constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Quotes a field only when it holds a comma, a quote or a line break. The text a"b,c becomes
// "a""b,c".
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // as well.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// One line of text per row: tabs and line breaks inside a field become blanks.
QString textField(QString text)
{
    // Each character is replaced by one blank, so a "\r\n" pair becomes two blanks and the length
    // stays the same.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

} // namespace

// Keeps a reference to model, not a copy. The list model supplies the rows, the view only displays
// them, and double-clicks are caught by the event filter.
frmProperties::frmProperties(const ResultModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("frmProperties"));
    setSizeGripEnabled(true);
    QString folder, baseName, extension;
    setWindowTitle(QStringLiteral("プロパティ - ") + mdTips::SplitFileName(model.Path, 1, folder, baseName, extension));

    QIcon closed, opened;
    DrawTreeIcons(closed, opened);
    m_list = new PropertyListModel(model, closed, opened, this);

    lvProperties = new QTreeView(this);
    lvProperties->setObjectName(QStringLiteral("lvProperties"));
    lvProperties->setRootIsDecorated(false);
    // The view's own expanding is off because the list is flat: opening a section is done by the
    // model's toggle, not by the tree.
    lvProperties->setItemsExpandable(false);
    // Lets the view assume one height for all rows instead of measuring each one, which counts
    // when an open section has very many records.
    lvProperties->setUniformRowHeights(true);
    lvProperties->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProperties->setIconSize(QSize(16, 16));
    lvProperties->setModel(m_list);
    // The first column keeps the width the user gives it; the second takes the rest.
    lvProperties->header()->setStretchLastSection(true);
    lvProperties->header()->setSectionsMovable(false);
    lvProperties->setColumnWidth(1, 300);
    // An item view receives its mouse events on the viewport, so a filter on the view itself would
    // miss them.
    lvProperties->viewport()->installEventFilter(this);

    auto *Command2 = new QPushButton(QStringLiteral("保存(&S)..."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    auto *Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(8);
    grid->addWidget(lvProperties, 0, 0, 1, 3);
    grid->addWidget(Command2, 1, 0);
    grid->setColumnStretch(1, 1);
    grid->addWidget(Command1, 1, 2);

    resize(480, 420);
    mdTips::CenterFormThird(*this);
}

void frmProperties::DrawTreeIcons(QIcon &closed, QIcon &opened) const
{
    // A plus, then a minus, in a grey box on a transparent ground.
    for (const bool plus : {true, false}) {
        QImage picture(16, 16, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            gdi::DeviceContext dc(&picture);
            const gdi::HGDIOBJ pen = mdTips::SelectPen(dc, gdi::RGB(128, 128, 128), 1, gdi::PS_SOLID);
            // The null brush leaves the inside of the box transparent, so the row's background
            // shows through.
            const gdi::HGDIOBJ brush = dc.SelectObject(gdi::GetStockObject(gdi::NULL_BRUSH));
            // By GDI's rule the right and bottom edges are excluded, so the box covers pixels 2 to
            // 14 and its middle is 8, where the strokes of the sign run.
            dc.Rectangle(2, 2, 15, 15);
            dc.MoveTo(2, 8);
            dc.LineTo(15, 8);
            if (plus) {
                dc.MoveTo(8, 2);
                dc.LineTo(8, 15);
            }
            // The earlier brush and pen go back into the context before it is destroyed.
            dc.SelectObject(brush);
            mdTips::RestoreObject(dc, pen);
        }
        (plus ? closed : opened) = QIcon(QPixmap::fromImage(picture));
    }
}

// A double-click arrives as a press followed by a double-click event. The press records the row,
// and the double-click then acts on that recorded row.
bool frmProperties::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvProperties->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->buttons() & Qt::LeftButton)
                cHitItem = lvProperties->indexAt(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseButtonDblClick
                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            lvProperties_DblClick();
            // Swallows the event so that the view does not act on the same double-click.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// cHitItem is a persistent index: it follows its row when toggling another section moves it, and
// becomes invalid when its row is removed.
void frmProperties::lvProperties_DblClick()
{
    // Only a section's header opens or closes; fixed rows and records do nothing.
    if (!cHitItem.isValid())
        return;
    m_list->toggle(m_list->sectionAt(cHitItem.row()));
}

void frmProperties::Command2_Click()
{
    QString name;
    if (GetSaveFileName(name))
        SaveList(name);
}

bool frmProperties::GetSaveFileName(QString &name)
{
    QString folder, baseName, extension;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("テキストファイル(*.txt)"), QStringLiteral("すべてのファイル(*)")});
    // Added only when the typed name has no extension. A name typed as "list.csv" keeps its own,
    // which makes SaveList write comma-separated values.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // This call also fills folder, which the next step needs. An empty folder leaves the dialog in
    // its own starting directory.
    const QString proposed = mdTips::SplitFileName(m_model.Path, 4, folder, baseName, extension);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    dialog.selectFile(proposed);
    // The second test protects constFirst(), which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    name = dialog.selectedFiles().constFirst();
    return true;
}

// Refuses the protected files first, then builds the whole text in memory and writes it in a
// single call. Every return before that call leaves the disk untouched.
bool frmProperties::SaveList(const QString &path)
{
    if (sameFile(path, m_model.Path) || sameFile(path, mdApplication::PropertyFilePath(m_model.Path))) {
        vb::MsgBox(QStringLiteral("計算結果ファイルとそのプロパティファイルには保存できません。\r\n") + path,
                   vb::vbExclamation);
        return false;
    }
    // The case of the extension is ignored, so "LIST.CSV" is comma-separated too. Any other
    // extension, or none, gives tab-separated lines.
    const bool csv = QFileInfo(path).suffix().toLower() == u"csv";
    QByteArray bytes;
    const auto addRow = [&](const QString &item, const QString &content) {
        bytes += (csv ? csvField(item) + u',' + csvField(content) : textField(item) + u'\t' + textField(content))
                     .toUtf8();
        bytes += '\n';
    };
    // The column titles form the first line and are not counted in the progress total.
    addRow(m_list->headerData(0, Qt::Horizontal).toString(), m_list->headerData(1, Qt::Horizontal).toString());
    // An open section of a million records takes seconds: the rows are gathered under the
    // progress window, and nothing is written unless the gathering ends uncancelled.
    const int rows = m_list->rowCount();
    WorkProgress progress(this, rows, [rows](int32_t done) {
        return QStringLiteral("一覧を保存しています。 (%1 / %2)").arg(done).arg(rows);
    });
    for (int row = 0; row < rows; ++row) {
        // Rows come from the model as it stands, so the records of a closed section are not saved.
        addRow(m_list->text(row, 0), m_list->text(row, 1));
        // Takes the number of rows done, hence row + 1. The last call reports rows of rows.
        if (!progress.advance(row + 1))
            return false;
    }

    int error = 0;
    // error receives the code of the failed write, which the message turns into the reason shown
    // to the user.
    if (!vb::WriteWholeFile(path, bytes, &error)) {
        vb::MsgBox(mdApplication::FileFailureMessage(QStringLiteral("ファイルを保存することができません。"), path, error),
                   vb::vbCritical);
        return false;
    }
    return true;
}
