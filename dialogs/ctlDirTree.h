// The folder tree: the file system from its root "/", each folder's sub-folders read
// when the folder is first expanded, reporting the folder the user picks. Keys are full
// paths ending with "/", spelled as on disk.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

class ctlDirTree : public QWidget
{
    Q_OBJECT

public:
    explicit ctlDirTree(QWidget *parent = nullptr);

    // The selected folder's key ("/" at the end); empty when nothing is selected.
    QString Path() const;
    // Shows and selects the folder p names, "." and ".." taken as the system takes them
    // (vb::AbsolutePath); a file selects the folder that holds it. A path that is not absolute or names nothing on disk
    // raises vb::Error 65001 and leaves the tree as it was.
    void setPath(const QString &p);
    // Builds the tree anew (every branch collapsed) and selects the same folder again,
    // or the process's current folder when none was selected.
    void Refresh();

    // The tree itself, for its keyboard and mouse.
    QTreeWidget *tree() const { return tvwDir; }
    // The node of a key; null when the tree holds none.
    QTreeWidgetItem *node(const QString &key) const { return m_nodes.value(key); }

signals:
    // A folder was picked by the user or selected through setPath.
    void PathSelected(const QString &strPath);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadDrives();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text);
    // Reads the folder's sub-folders into its node, once.
    void ExpandNode(QTreeWidgetItem *node);
    void AddSubFolders(QTreeWidgetItem *node);
    void selectNode(QTreeWidgetItem *node);

    QTreeWidget *tvwDir;
    QHash<QString, QTreeWidgetItem *> m_nodes;
    bool m_selecting = false; // the selection changes from code, not from the user
};
