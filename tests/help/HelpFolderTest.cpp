// Which files are help documents, the index document, the walk over the help folder and
// the reads it leads to.
#include "help/HelpDocument.h"
#include "help/HelpFolder.h"
#include "tests/help/HelpTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

TEST(HelpFolder, DocumentNames)
{
    struct Case
    {
        const char *name;
        bool document;
    };
    const Case cases[] = {
        {"a.htm", true},   {"a.HTML", true},  {"a.Htmx", true},    {"x.y.htm", true},
        {"a.htm.sh", false}, {"a.txt", false}, {"htm", false},     {"a.ht", false},
        {"a.", false},     {".htm", false},   {".a.htm", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HelpFolder::IsHelpDocumentName(QString::fromUtf8(c.name)), c.document) << c.name;
}

TEST(HelpFolder, IndexDocumentInAnyLetterCase)
{
    HelpTree tree;
    ASSERT_TRUE(tree.isValid());
    EXPECT_EQ(HelpFolder::FindIndexDocument(tree.folder()), tree.path(QStringLiteral("INDEX.HTM")));

    // A script named like an index, a folder named like one and a dot file are none.
    QTemporaryDir other;
    const QString folder = other.path() + u'/';
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("index.htm")));
    QFile script(folder + QStringLiteral("index.htm.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    EXPECT_EQ(HelpFolder::FindIndexDocument(folder), QString());
    EXPECT_EQ(HelpFolder::FindIndexDocument(folder + QStringLiteral("missing/")), QString());

    QFile index(folder + QStringLiteral("Index.Html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.close();
    EXPECT_EQ(HelpFolder::FindIndexDocument(folder), folder + QStringLiteral("Index.Html"));
}

TEST(HelpFolder, WalkVisitsSubFoldersFirstAndEachFolderOnce)
{
    HelpTree tree;
    ASSERT_TRUE(tree.isValid());
    // A second link into the tree and a link to itself change nothing.
    ASSERT_EQ(::symlink("deeper", QFile::encodeName(tree.path(QStringLiteral("sub/twice"))).constData()), 0);
    ASSERT_EQ(::symlink(".", QFile::encodeName(tree.path(QStringLiteral("Zeta/self"))).constData()), 0);
    QStringList visited;
    HelpFolder::Walk(tree.folder(), [&](const QString &path) { visited.append(path); });
    QStringList expected;
    for (const QString &relative : HelpTree::walked())
        expected.append(tree.path(relative));
    EXPECT_EQ(visited, expected);

    visited.clear();
    HelpFolder::Walk(tree.path(QStringLiteral("missing/")), [&](const QString &path) { visited.append(path); });
    EXPECT_TRUE(visited.isEmpty());
}

// Links are followed only to folders and files inside the help folder's own tree: not to
// "/", not to a folder or document beside it (directly or through a linked folder), and
// not round a loop; a dangling link is passed over.
TEST(HelpFolder, WalkFollowsLinksOnlyInsideTheHelpFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = dir.path() + u'/';
    const QString help = top + QStringLiteral("help/");
    for (const char *folder : {"help/sub", "outside"})
        ASSERT_TRUE(QDir().mkpath(top + QString::fromUtf8(folder)));
    for (const char *file : {"help/a.htm", "help/sub/b.htm", "outside/c.htm"}) {
        QFile document(top + QString::fromUtf8(file));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    }
    const struct
    {
        const char *link;
        const char *target;
    } links[] = {
        {"help/link-in", "sub"},       // inside: followed, and sorted before "sub" itself
        {"help/link-out", "../outside"}, // a sibling of the help folder
        {"help/link-root", "/"},
        {"help/loop", "."},
        {"help/sub/up", ".."},
        {"help-link", "help"},           // the help folder reached through a link
        {"help/in.htm", "sub/b.htm"},    // documents inside: listed, also through a linked folder
        {"help/via.htm", "link-in/b.htm"},
        {"help/ext.htm", "../outside/c.htm"}, // a document beside the help folder
        {"help/abs.htm", nullptr},       // the same by its absolute path
        {"help/sub/esc.htm", "../link-out/c.htm"}, // the same through a linked folder
        {"help/dangling.htm", "missing.htm"},
        {"help/self.htm", "self.htm"},   // a loop
    };
    for (const auto &l : links) {
        const QByteArray target =
            l.target ? QByteArray(l.target) : QFile::encodeName(top + QStringLiteral("outside/c.htm"));
        ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(top + QString::fromUtf8(l.link)).constData()), 0) << l.link;
    }

    for (const QString &folder : {help, top + QStringLiteral("help-link/")}) {
        QStringList visited;
        HelpFolder::Walk(folder, [&](const QString &path) { visited.append(path); });
        QStringList expected;
        for (const char *document : {"link-in/b.htm", "a.htm", "in.htm", "via.htm"})
            expected.append(folder + QString::fromUtf8(document));
        EXPECT_EQ(visited, expected);
    }
}

// A folder link inside the tree, checked as the walk entered it, is turned to a folder
// beside the help folder before its document is read: the read finds the file it opened
// outside the tree and reads nothing, while the other documents are read as before.
TEST(HelpFolder, ALinkChangedAfterTheWalkCheckedItLeadsNoReadOutside)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = dir.path() + u'/';
    const QString help = top + QStringLiteral("help/");
    for (const char *folder : {"help/real", "outside"})
        ASSERT_TRUE(QDir().mkpath(top + QString::fromUtf8(folder)));
    const struct
    {
        const char *file;
        const char *text;
    } documents[] = {{"help/a.htm", "<title>A</title>"},
                     {"help/real/doc.htm", "<title>Inside</title>"},
                     {"outside/doc.htm", "<title>Outside secret</title>"}};
    for (const auto &d : documents) {
        QFile document(top + QString::fromUtf8(d.file));
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write(d.text);
    }
    const QByteArray link = QFile::encodeName(help + QStringLiteral("link"));
    ASSERT_EQ(::symlink("real", link.constData()), 0);

    QStringList visited;
    QStringList texts;
    HelpFolder::Walk(help, [&](const QString &path) {
        if (visited.isEmpty()) {
            // The walk has entered "link" (sorted before "real", which it then skips as
            // the same folder): the link is replaced, as another process could.
            const QByteArray swapped = link + ".new";
            ASSERT_EQ(::symlink("../outside", swapped.constData()), 0);
            ASSERT_EQ(::rename(swapped.constData(), link.constData()), 0);
        }
        visited.append(path);
        texts.append(HelpDocument::ReadDocument(path, help));
    });
    EXPECT_EQ(visited, (QStringList{help + QStringLiteral("link/doc.htm"), help + QStringLiteral("a.htm")}));
    EXPECT_EQ(texts, (QStringList{QString(), QStringLiteral("<title>A</title>")}));
}
