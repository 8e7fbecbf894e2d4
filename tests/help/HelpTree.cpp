// The generated help folder.
#include "tests/help/HelpTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The title and body go in as raw markup, so a caller's "&amp;" or "<b>" reaches the file as an
// entity or a tag, and the title is part of the file's text as well.
QByteArray page(const char *title, const char *body)
{
    return QByteArray("<html><head><title>") + title + "</title></head>\r\n<body>\r\n<p>" + body
           + "</p>\r\n</body></html>\r\n";
}

} // namespace

// Each step runs only if the one before it succeeded, and any failure leaves isValid() false,
// which the fixtures assert before they use the tree.
HelpTree::HelpTree()
{
    if (!m_dir.isValid())
        return;
    // "日本語のページ" in CP932, the program's code page.
    const QByteArray japaneseTitle = QByteArray::fromHex("93fa967b8cea82cc8379815b8357");
    // The first write makes the help folder itself. "../outside.htm" lands beside it but still
    // inside the temporary folder, so it is removed with the rest.
    m_valid = write(QStringLiteral("INDEX.HTM"), page("Contents", "Start here: contours and vectors."))
              && write(QStringLiteral("alpha.htm"), page("alpha steps", "Steps run one after another."))
              && write(QStringLiteral("Beta.HTML"),
                       "<meta charset=\"utf-8\"><title>Beta graphs</title><p>Graphs of "
                           + QStringLiteral("応力").toUtf8() + " over time.</p>")
              && write(QStringLiteral("evil.htm.sh"), page("Evil", "contours"))
              && write(QStringLiteral("notitle.htm"), "<html><body><img src=\"contours.png\"></body></html>")
              && write(QStringLiteral(".hidden.htm"), page("Hidden", "contours"))
              && write(QStringLiteral("sub/gamma.htm"), page("Gamma vectors", "Vectors &amp; contours."))
              && write(QStringLiteral("sub/deeper/delta.htm"), "<title>" + japaneseTitle + "</title><p>delta</p>")
              && write(QStringLiteral(".dot/secret.htm"), page("Secret", "contours"))
              && write(QStringLiteral("Zeta/zeta.html"), page("Zeta contours", "<b>contours</b> in bold."))
              && write(QStringLiteral("Zeta/readme.txt"), page("Text", "contours"))
              && write(QStringLiteral("../outside.htm"), page("Outside contours", "contours"));
    // The assignment below replaces m_valid, so an earlier failure must leave here. The loop link
    // also needs the folder "sub", which writing sub/gamma.htm made.
    if (!m_valid)
        return;
    // A link back to the help folder (a loop), a link to a document beside the help folder,
    // and a FIFO named like a document.
    m_valid = ::symlink("../", QFile::encodeName(path(QStringLiteral("sub/loop"))).constData()) == 0
              && ::symlink("../outside.htm", QFile::encodeName(path(QStringLiteral("ext.htm"))).constData()) == 0
              && ::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.htm"))).constData(), 0600) == 0;
}

// An existing file is replaced. False means that the folder, the opening or the full write failed.
bool HelpTree::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = path(relative);
    // mkpath also succeeds for a folder that exists, so several files can share one.
    if (!QDir().mkpath(QFileInfo(target).path()))
        return false;
    QFile file(target);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Within a folder, subfolders come before files, and both are ordered without regard to case:
// "sub" before "Zeta", "alpha.htm" before "Beta.HTML".
QStringList HelpTree::walked()
{
    return {QStringLiteral("sub/deeper/delta.htm"), QStringLiteral("sub/gamma.htm"),
            QStringLiteral("Zeta/zeta.html"),       QStringLiteral("alpha.htm"),
            QStringLiteral("Beta.HTML"),            QStringLiteral("INDEX.HTM"),
            QStringLiteral("notitle.htm")};
}

// Six titles for the seven walked documents, as notitle.htm has none. Tests rely on the positions:
// 2 is INDEX.HTM, and a title of W's belongs at 4, between "Gamma vectors" and "Zeta contours".
QStringList HelpTree::sortedTitles()
{
    return {QStringLiteral("alpha steps"), QStringLiteral("Beta graphs"), QStringLiteral("Contents"),
            QStringLiteral("Gamma vectors"), QStringLiteral("Zeta contours"), QStringLiteral("日本語のページ")};
}
