// The folder tree and the folder chooser on a small tree of folders made by the test.
#include "dialogs/ctlDirTree.h"
#include "dialogs/frmSelDir.h"

#include "platform/vb/Runtime.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the folder tree and the chooser built on it against real folders in a temporary directory.
// A path set from code selects a node and is reported by signal, and a refused one throws
// vb::Error from the tree and leaves the selection alone. Nodes are looked up by full path with a
// trailing "/", and they exist only once their parent folder has been loaded. The folders made in
// SetUp need a file system that tells upper from lower case. Each test gets its own directory, so
// what one adds is not seen by the others.
class DirTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + u'/';
        for (const char *folder : {"Alpha/beta", "alpha", "empty", ".dot/inner", "help/img", "zeta"})
            ASSERT_TRUE(QDir().mkpath(root + QString::fromUtf8(folder)));
        // "help" gets an entry page and "alpha" a file that only resembles one. file.txt lies
        // directly in the root and must not show up among the folders.
        for (const char *file : {"file.txt", "help/index.html", "alpha/index.txt"}) {
            QFile f(root + QString::fromUtf8(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    QTemporaryDir dir;
    QString root; // ends with "/"
};

TEST_F(DirTreeTest, PathSelectsTheFolderAndReportsItOnce)
{
    // A path to a file selects the folder that holds it. The reported form ends with one "/",
    // whether or not the given path did.
    const struct
    {
        QString path;
        QString selected;
    } cases[] = {
        {root + "Alpha/beta", root + "Alpha/beta/"},
        {root + "Alpha/beta/", root + "Alpha/beta/"},
        {root + "alpha", root + "alpha/"}, // names differ by case: each its own folder
        {root + "help/../Alpha/./beta", root + "Alpha/beta/"},
        // After a linked folder ".." is the link target's parent.
        {root + "zeta/link/..", root + "Alpha/"},
        {root + "file.txt", root},
        {root + ".dot/inner", root + ".dot/inner/"},
        {"/", "/"},
        {"//", "/"},
    };
    // A relative link target counts from the folder of the link, here zeta. "zeta/link/.."
    // therefore leads to Alpha, while merely shortening the text would give zeta.
    ASSERT_TRUE(QFile::link(QStringLiteral("../Alpha/beta"), root + "zeta/link"));
    for (const auto &c : cases) {
        ctlDirTree tree;
        // The spy is connected before the path is set; otherwise the one expected signal would be
        // missed.
        QSignalSpy spy(&tree, &ctlDirTree::PathSelected);
        tree.setPath(c.path);
        EXPECT_EQ(tree.Path(), c.selected) << c.path.toStdString();
        ASSERT_EQ(spy.count(), 1) << c.path.toStdString();
        EXPECT_EQ(spy.at(0).at(0).toString(), c.selected);
        const QTreeWidgetItem *current = tree.tree()->currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(tree.node(c.selected), current);
        // Every folder on the way is open, so the selection is in view.
        for (const QTreeWidgetItem *up = current->parent(); up; up = up->parent())
            EXPECT_TRUE(up->isExpanded());
    }
}

TEST_F(DirTreeTest, BadPathsAreRefusedAndKeepTheSelection)
{
    ctlDirTree tree;
    tree.setPath(root + "zeta");
    // Created after the first setPath, so that the count of 0 at the end covers the refused paths
    // alone.
    QSignalSpy spy(&tree, &ctlDirTree::PathSelected);
    // Refused are the empty path, relative paths, a missing folder, a path that goes on below a
    // file, and a name in the wrong letter case.
    for (const QString &bad : {QString(), QStringLiteral("."), QStringLiteral("./zeta"),
                               QStringLiteral("Alpha/beta"), root + "missing",
                               root + "file.txt/inner", root + "ALPHA/beta"}) {
        try {
            tree.setPath(bad);
            // Reached only if setPath did not throw.
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const vb::Error &error) {
            EXPECT_EQ(error.number(), 65001);
            EXPECT_EQ(error.description(), QStringLiteral("指定されたディレクトリは存在しません。"));
        }
        EXPECT_EQ(tree.Path(), root + "zeta/");
    }
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(DirTreeTest, FoldersLoadOnExpansionSortedWithExpandersWhereSubFoldersExist)
{
    ctlDirTree tree;
    tree.setPath(root);
    QTreeWidgetItem *top = tree.node(root);
    ASSERT_NE(top, nullptr);
    // Selecting a folder does not open it.
    EXPECT_EQ(top->childCount(), 0);
    top->setExpanded(true);
    QStringList names;
    for (int i = 0; i < top->childCount(); ++i)
        names << top->child(i)->text(0);
    // The hidden ".dot" is listed, "Alpha" comes before "alpha", and file.txt is left out.
    EXPECT_EQ(names, (QStringList{".dot", "Alpha", "alpha", "empty", "help", "zeta"}));

    // An expander depends on sub-folders alone: "alpha" holds a file and gets none. "zeta" is
    // empty here, because the link belongs to another test.
    const struct
    {
        const char *folder;
        bool expander;
    } cases[] = {{".dot", true}, {"alpha", false}, {"Alpha", true}, {"empty", false},
                 {"help", true}, {"zeta", false}};
    for (const auto &c : cases) {
        QTreeWidgetItem *node = tree.node(root + c.folder + u'/');
        ASSERT_NE(node, nullptr) << c.folder;
        // Nothing below is read before the folder opens.
        EXPECT_EQ(node->childCount(), 0) << c.folder;
        EXPECT_EQ(node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, c.expander) << c.folder;
    }

    // Opening reads the folder; a folder created afterwards shows only after Refresh.
    QTreeWidgetItem *help = tree.node(root + "help/");
    help->setExpanded(true);
    ASSERT_EQ(help->childCount(), 1);
    EXPECT_EQ(help->child(0)->text(0), QStringLiteral("img"));
    // Made after "help" was read, so closing and opening the node again still shows one child.
    ASSERT_TRUE(QDir().mkpath(root + "help/new"));
    help->setExpanded(false);
    help->setExpanded(true);
    EXPECT_EQ(help->childCount(), 1);

    // Refresh keeps the selection and rebuilds the rest collapsed.
    tree.setPath(root + "zeta");
    tree.Refresh();
    EXPECT_EQ(tree.Path(), root + "zeta/");
    // Refresh rebuilds the nodes, so the item is looked up again and the earlier help pointer is
    // not used from here on.
    ASSERT_NE(tree.node(root + "help/"), nullptr);
    EXPECT_FALSE(tree.node(root + "help/")->isExpanded());
    EXPECT_EQ(tree.node(root + "help/")->childCount(), 0);
    tree.node(root + "help/")->setExpanded(true);
    // "img" and the "new" that was created in between.
    EXPECT_EQ(tree.node(root + "help/")->childCount(), 2);
}

TEST_F(DirTreeTest, ChooserOffersConfirmOnlyForAFolderWithAnEntryPage)
{
    frmSelDir chooser;
    auto *ok = chooser.findChild<QPushButton *>(QStringLiteral("Command1_0"));
    auto *text = chooser.findChild<QLineEdit *>(QStringLiteral("txtPath"));
    ASSERT_TRUE(ok && text);
    EXPECT_FALSE(ok->isEnabled());

    // The text box shows the path without the final "/", while Path() returns it with one.
    chooser.setPath(root + "help");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(text->text(), root + "help");
    EXPECT_EQ(chooser.Path(), root + "help/");

    // The user picks a folder holding only "index.txt".
    auto *tree = chooser.findChild<ctlDirTree *>(QStringLiteral("ctlDirTree1"));
    ASSERT_NE(tree, nullptr);
    // "alpha" already has a node, because opening the way to "help" loaded the whole root folder.
    tree->tree()->setCurrentItem(tree->node(root + "alpha/"));
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(text->text(), root + "alpha");

    // A refused path leaves everything as it was.
    chooser.setPath(QStringLiteral("relative"));
    // Unlike the tree's own setPath, the chooser does not let the error out; an exception here
    // would fail the test.
    EXPECT_EQ(chooser.Path(), root + "alpha/");

    tree->tree()->setCurrentItem(tree->node(root + "help/"));
    ok->click();
    EXPECT_TRUE(chooser.OkSelect());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);

    frmSelDir cancelled;
    cancelled.setPath(root + "help");
    cancelled.findChild<QPushButton *>(QStringLiteral("Command1_1"))->click();
    EXPECT_FALSE(cancelled.OkSelect());
}

// The chooser accepts exactly the folders the help commands open: an index document in
// any letter case, and nothing that only looks like one.
TEST_F(DirTreeTest, ChooserAcceptsTheIndexDocumentsTheHelpCommandsOpen)
{
    // The ending may go on after "htm", as in "index.htmx", but not with a second dot as in
    // "index.htm.sh". The last row is a folder that merely bears the name of an index document.
    const struct
    {
        const char *entry;
        bool folder;
        bool accepted;
    } cases[] = {
        {"index.htm", false, true},   {"INDEX.HTM", false, true}, {"Index.Html", false, true},
        {"index.htmx", false, true},  {"index.htm.sh", false, false}, {"index.txt", false, false},
        {".index.htm", false, false}, {"index.htm", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // The number is the row's position in the table, so the third row uses "case-2". With one
        // shared folder, the index.htm of the first row would make the later ones acceptable too.
        const QString folder = root + QStringLiteral("case-") + QString::number(&c - cases) + u'/';
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(folder + c.entry));
        } else {
            QFile f(folder + c.entry);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        frmSelDir chooser;
        chooser.setPath(folder);
        // A refused path would also leave the button disabled, and the rows that expect a refusal
        // would then pass for the wrong reason.
        ASSERT_EQ(chooser.Path(), folder);
        EXPECT_EQ(chooser.findChild<QPushButton *>(QStringLiteral("Command1_0"))->isEnabled(), c.accepted);
    }
}

} // namespace
