// The folder tree over a QTreeWidget and QDir listings.
#include "dialogs/ctlDirTree.h"

#include "platform/vb/GivenName.h"
#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows the folders below "/" and reads each one when it is first needed. Every node is entered in
// m_nodes under its key, the full path with a closing "/", and carries the same key in its data.
// Expanding a node leads to ExpandNode, which reads one level; setPath walks down from the root
// the same way and then selects. LoadDrives has to make the root before such a walk can start.
// User picks and setPath both end in PathSelected, while m_selecting mutes the tree's own signal
// during changes made from code.
constexpr int KeyRole = Qt::UserRole;
// True once the folder has been read; a node is not read again until LoadDrives makes a new one.
constexpr int LoadedRole = Qt::UserRole + 1;

// Every sub-folder, dot-folders and folders behind links included.
constexpr QDir::Filters FolderFilter = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// The iterator stops at the first match, so a large folder is not listed in full just to decide on
// its expander.
bool hasSubFolders(const QString &path)
{
    return QDirIterator(path, FolderFilter).hasNext();
}

// Closed folder normally, open folder while selected.
QIcon folderIcon(const QStyle &style)
{
    QIcon icon;
    for (const QSize size : {QSize(16, 16), QSize(32, 32)}) {
        icon.addPixmap(style.standardIcon(QStyle::SP_DirClosedIcon).pixmap(size), QIcon::Normal);
        icon.addPixmap(style.standardIcon(QStyle::SP_DirOpenIcon).pixmap(size), QIcon::Selected);
    }
    return icon;
}

} // namespace

ctlDirTree::ctlDirTree(QWidget *parent)
    : QWidget(parent)
    , tvwDir(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("ctlDirTree"));
    tvwDir->setObjectName(QStringLiteral("tvwDir"));
    tvwDir->setHeaderHidden(true);
    tvwDir->setColumnCount(1);
    tvwDir->setUniformRowHeights(true);
    // The column grows with its content and does not stretch, so deep folders can be scrolled to
    // sideways instead of being cut off.
    tvwDir->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvwDir->header()->setStretchLastSection(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvwDir);

    connect(tvwDir, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { ExpandNode(item); });
    connect(tvwDir, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // current is null when the tree loses its current item.
        if (!m_selecting && current)
            emit PathSelected(current->data(0, KeyRole).toString());
    });
}

QString ctlDirTree::Path() const
{
    const QTreeWidgetItem *current = tvwDir->currentItem();
    return current ? current->data(0, KeyRole).toString() : QString();
}

void ctlDirTree::setPath(const QString &p)
{
    static const QString refused = QStringLiteral("指定されたディレクトリは存在しません。");
    if (p.isEmpty() || !QDir::isAbsolutePath(p))
        throw vb::Error(65001, refused);
    // After a linked folder ".." is the link target's parent: dots go as the system takes
    // them, never removed as text.
    const vb::GivenName name = vb::AbsoluteName(QFile::encodeName(p));
    const QString &clean = name.text;
    if (!name.usable || !QFileInfo::exists(clean))
        throw vb::Error(65001, refused);

    if (m_nodes.isEmpty())
        LoadDrives();
    QTreeWidgetItem *found = m_nodes.value(QStringLiteral("/"));
    QString key = QStringLiteral("/");
    // "/usr/lib" gives "usr" and "lib", looked up as "/usr/" and "/usr/lib/"; "/" alone gives no
    // parts and selects the root.
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // Children enter m_nodes only when their parent is read, so this has to come before the
        // lookup.
        ExpandNode(found);
        key += part + u'/';
        QTreeWidgetItem *next = m_nodes.value(key);
        if (!next)
            break; // a file, or a folder the listing did not show: its folder stays
        found = next;
    }
    if (found)
        selectNode(found);
}

void ctlDirTree::Refresh()
{
    // Taken before LoadDrives, which deletes the selected item.
    QString remembered = Path();
    LoadDrives();
    if (remembered.isEmpty())
        remembered = QDir::currentPath();
    try {
        setPath(remembered);
    } catch (const vb::Error &) {
        // The folder has gone: nothing is selected.
    }
}

void ctlDirTree::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the widget again keeps the branches and the selection it had.
    if (!m_nodes.isEmpty())
        return;
    LoadDrives();
    // When the current folder cannot be used, the root is shown with nothing selected.
    try {
        setPath(QDir::currentPath());
    } catch (const vb::Error &) {
    }
}

void ctlDirTree::LoadDrives()
{
    m_selecting = true;
    tvwDir->clear();
    // clear() has deleted the items, so the pointers kept here must go with them.
    m_nodes.clear();
    m_selecting = false;
    // One root: mount points are ordinary folders below it.
    QTreeWidgetItem *item = addNode(nullptr, QStringLiteral("/"), QStringLiteral("/"));
    item->setIcon(0, QFileIconProvider().icon(QFileIconProvider::Drive));
    // The root always shows an expander.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

QTreeWidgetItem *ctlDirTree::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, KeyRole, key);
    item->setData(0, LoadedRole, false);
    // A child is left for the caller to attach; only the root is added here.
    if (parent == nullptr)
        tvwDir->addTopLevelItem(item);
    m_nodes.insert(key, item);
    return item;
}

void ctlDirTree::ExpandNode(QTreeWidgetItem *node)
{
    if (!node || node->data(0, LoadedRole).toBool())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AddSubFolders(node);
    QApplication::restoreOverrideCursor();
}

void ctlDirTree::AddSubFolders(QTreeWidgetItem *node)
{
    // Set whatever the listing brings, so an empty or unreadable folder is not read a second time.
    node->setData(0, LoadedRole, true);
    // A folder without sub-folders, or one that cannot be read, loses its expander.
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    const QString path = node->data(0, KeyRole).toString();
    QStringList names = QDir(path).entryList(FolderFilter, QDir::NoSort);
    // Sorted once, without regard to case first; names that differ only in case keep a
    // fixed order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // "a", "B", "A" become "A", "a", "B"; a plain comparison would put "B" before "a".
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });

    const QIcon icon = folderIcon(*style());
    QList<QTreeWidgetItem *> children;
    children.reserve(names.size());
    for (const QString &name : std::as_const(names)) {
        const QString key = path + name + u'/';
        QTreeWidgetItem *child = addNode(node, key, name);
        child->setIcon(0, icon);
        // The child's own folders are not read yet, so the expander must be forced for the user to
        // be able to open it.
        child->setChildIndicatorPolicy(hasSubFolders(key) ? QTreeWidgetItem::ShowIndicator
                                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        children.append(child);
    }
    // Attached together once they are complete, so the view takes in one insertion instead of one
    // for each folder.
    node->addChildren(children);
}

void ctlDirTree::selectNode(QTreeWidgetItem *node)
{
    m_selecting = true;
    // The ancestors were read on the way down in setPath, so opening them lists nothing again.
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    tvwDir->setCurrentItem(node);
    tvwDir->scrollToItem(node);
    m_selecting = false;
    // Emitted by hand, since the tree's signal was muted; this also reports a folder that was
    // already the current one.
    emit PathSelected(node->data(0, KeyRole).toString());
}
