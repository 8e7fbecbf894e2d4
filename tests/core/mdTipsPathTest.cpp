// Path, file and window-placement helpers.
#include "core/mdTips.h"

#include "tests/support/FileBytes.h"
#include "tests/support/WaitingFifo.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mdTips;

TEST(mdTipsPath, ReadTextFileDecodesCp932UpToTheMaximum)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    // Each kana takes two bytes in CP932, so the file holds nine bytes: six for the kana, two for
    // CR LF and one for x.
    testsupport::WriteFileBytes(path, "\x82\xa0\x82\xa2\x82\xa4\r\nx"); // あいう CR LF x
    EXPECT_EQ(ReadTextFile(path), QStringLiteral("あいう\r\nx"));
    EXPECT_EQ(ReadTextFile(path, -1), QStringLiteral("あいう\r\nx"));
    // The maximum counts bytes of the file, not characters: 4 bytes decode to two kana.
    EXPECT_EQ(ReadTextFile(path, 4), QStringLiteral("あい"));
    EXPECT_EQ(ReadTextFile(path, 100), QStringLiteral("あいう\r\nx"));
    // A missing file gives an empty string, not an error the caller could test for.
    EXPECT_EQ(ReadTextFile(dir.filePath(QStringLiteral("missing"))), QString());
}

TEST(mdTipsPath, ReadIniLineReadsEntries)
{
    // The comment, the empty line and the line of blanks come before key1 and must be skipped,
    // since the first call already has to return key1.
    QByteArray text = "# comment\r\n"
                      "\r\n"
                      "   \t  \r\n"
                      "key1 = value1\r\n"
                      "\t key2=\"quoted value\"   # trailing comment\r\n"
                      "block = {a, b}\r\n"
                      "quotedBlock = \"{x}\"\n"
                      "long = abc\\\r\n"
                      "  def\r\n"
                      "novalue\r\n"
                      "eq = a=b\r\n"
                      "\"x#y\" = \"\"\r\n"
                      "\x96\xbc\x91\x4f = \x92\x6c\r\n" // 名前 = 値
                      "last = cont\\";
    // The buffer works on text by pointer, so text must outlive it. Its read position is what
    // carries one ReadIniLine call on to the next entry.
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

    // Quotes are dropped from a value but stay in a key, where they also keep "#" from starting a
    // comment. The first "=" splits the line, so eq gets a=b, and a line without "=" is a key with
    // an empty value. A quoted block still counts as a block. A "\" on the last line has nothing
    // to join and just goes.
    const struct {
        const char16_t *key;
        const char16_t *value;
        bool block;
    } expected[] = {
        {u"key1", u"value1", false},       {u"key2", u"quoted value", false},
        {u"block", u"{a, b}", true},       {u"quotedBlock", u"{x}", true},
        {u"long", u"abcdef", false},       {u"novalue", u"", false},
        {u"eq", u"a=b", false},            {u"\"x#y\"", u"", false},
        {u"名前", u"値", false},           {u"last", u"cont", false},
    };
    IniEntry entry;
    for (const auto &e : expected) {
        ASSERT_TRUE(ReadIniLine(buffer, entry, QStringLiteral("#")));
        EXPECT_EQ(entry.Key, QString::fromUtf16(e.key));
        EXPECT_EQ(entry.Value, QString::fromUtf16(e.value));
        EXPECT_EQ(entry.IsBlock, e.block) << entry.Key.toStdString();
    }
    // The stale key shows that the failing call at the end of the input empties the entry instead
    // of leaving old data in it.
    entry.Key = QStringLiteral("stale");
    EXPECT_FALSE(ReadIniLine(buffer, entry, QString()));
    EXPECT_TRUE(entry.Key.isEmpty() && entry.Value.isEmpty() && !entry.IsBlock);
}

TEST(mdTipsPath, Separators)
{
    EXPECT_EQ(AddSeparator(QStringLiteral("/data")), QStringLiteral("/data/"));
    EXPECT_EQ(AddSeparator(QStringLiteral("/data/")), QStringLiteral("/data/"));
    // An empty path gets the separator too and so turns into the root.
    EXPECT_EQ(AddSeparator(QString()), QStringLiteral("/"));
    EXPECT_EQ(AddSeparator(QStringLiteral("C:\\Data"), QStringLiteral("\\")), QStringLiteral("C:\\Data\\"));
    // An empty separator argument falls back to the slash.
    EXPECT_EQ(AddSeparator(QStringLiteral("a"), QString()), QStringLiteral("a/"));
    // One call takes off one separator, so the second slash of /data// stays.
    EXPECT_EQ(RemoveSeparator(QStringLiteral("/data//")), QStringLiteral("/data/"));
    EXPECT_EQ(RemoveSeparator(QStringLiteral("/data")), QStringLiteral("/data"));
    EXPECT_EQ(RemoveSeparator(QString()), QString());
}

TEST(mdTipsPath, SplitPath)
{
    // A single leading or trailing separator adds no empty component, but a doubled one inside the
    // path does.
    EXPECT_EQ(SplitPath(QStringLiteral("/a//b")), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitPath(QStringLiteral("a/b/")), (QStringList{"a", "b"}));
    // An empty path gives one empty component, not an empty list.
    EXPECT_EQ(SplitPath(QString()), QStringList{""});
    EXPECT_EQ(SplitPath(QStringLiteral("C:\\x\\y"), QStringLiteral("\\")), (QStringList{"C:", "x", "y"}));

    QString deep;
    for (int i = 0; i < 150; ++i)
        deep += u'/' + QString::number(i);
    // The path has 150 components, 0 to 149. The list stops at 100, so "99" is the last, and the
    // rest is dropped rather than joined to it.
    const QStringList components = SplitPath(deep);
    ASSERT_EQ(components.size(), 100);
    EXPECT_EQ(components.last(), QStringLiteral("99"));
}

TEST(mdTipsPath, GetFullPath)
{
    // The result ends in a separator whether or not the base does, so both spellings of the base
    // give /app/.
    EXPECT_EQ(GetFullPath(QStringLiteral("../"), QStringLiteral("/app/bin")), QStringLiteral("/app/"));
    EXPECT_EQ(GetFullPath(QStringLiteral("../"), QStringLiteral("/app/bin/")), QStringLiteral("/app/"));
    // Each leading "../" takes one folder off the base: /a/b/c loses c and b, then x is added to
    // /a.
    EXPECT_EQ(GetFullPath(QStringLiteral("../../x/"), QStringLiteral("/a/b/c")), QStringLiteral("/a/x/"));
    EXPECT_EQ(GetFullPath(QStringLiteral("./sub"), QStringLiteral("/a")), QStringLiteral("/a/sub/"));
    // Only the leading "../" is resolved; the one after x stays in the result as text.
    EXPECT_EQ(GetFullPath(QStringLiteral("../x/../y"), QStringLiteral("/a/b")), QStringLiteral("/a/x/../y/"));
    // Going up further than the base is deep ends at the root.
    EXPECT_EQ(GetFullPath(QStringLiteral("../../../"), QStringLiteral("/a")), QStringLiteral("/"));
    EXPECT_EQ(GetFullPath(QStringLiteral("sub"), QStringLiteral("/")), QStringLiteral("/sub/"));
    EXPECT_EQ(GetFullPath(QStringLiteral(".."), QStringLiteral("rel/dir")), QStringLiteral("rel/"));
    // An empty base means the current folder of the process, so the expected path is built at run
    // time.
    EXPECT_EQ(GetFullPath(QStringLiteral("sub"), QString()), QDir::currentPath() + QStringLiteral("/sub/"));
    // The separator argument sets how the result is written: both inputs use slashes, yet the
    // result has backslashes throughout.
    EXPECT_EQ(GetFullPath(QStringLiteral("../"), QStringLiteral("/a/b"), QStringLiteral("\\")), QStringLiteral("\\a\\"));
}

TEST(mdTipsPath, SplitFileNameParts)
{
    QString folder, base, ext;
    const QString path = QStringLiteral("/x/result.case1.qvd");
    // Parts 0 to 4 are the folder with its separator, the base, the extension, the file name, and
    // folder plus base. The name splits at its first dot, so the extension here is case1.qvd,
    // without the dot before it.
    const char16_t *parts[] = {u"/x/", u"result", u"case1.qvd", u"result.case1.qvd", u"/x/result"};
    for (int part = 0; part < 5; ++part)
        EXPECT_EQ(SplitFileName(path, part, folder, base, ext), QString::fromUtf16(parts[part]));
    // A part number outside 0 to 4 gives an empty string; folder, base and ext still hold the
    // three pieces afterwards.
    EXPECT_EQ(SplitFileName(path, 5, folder, base, ext), QString());
    EXPECT_EQ(SplitFileName(path, -1, folder, base, ext), QString());
    EXPECT_EQ(folder, QStringLiteral("/x/"));
    EXPECT_EQ(base, QStringLiteral("result"));
    EXPECT_EQ(ext, QStringLiteral("case1.qvd"));

    // Without a separator or a dot the whole text is the base. The extension is emptied, so
    // nothing of the previous path is left in it.
    EXPECT_EQ(SplitFileName(QStringLiteral("name"), 0, folder, base, ext), QString());
    EXPECT_EQ(base, QStringLiteral("name"));
    EXPECT_EQ(ext, QString());
    EXPECT_EQ(SplitFileName(QStringLiteral("/x/a.b.c"), 4, folder, base, ext), QStringLiteral("/x/a"));
}

TEST(mdTipsPath, FileExistsFindsOrdinaryFilesOnly)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    testsupport::WriteFileBytes(root + QStringLiteral("/index.html"), "x");
    testsupport::WriteFileBytes(root + QStringLiteral("/my file.qvd"), "x");
    testsupport::WriteFileBytes(root + QStringLiteral("/.hidden"), "x");
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("sub/inner")));
    testsupport::WriteFileBytes(root + QStringLiteral("/sub/.only-hidden"), "x");

    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(FileExists(root + QStringLiteral("/index.htm*")));
    EXPECT_TRUE(FileExists(root + QStringLiteral("/index.html")));
    // Without a wildcard the whole name has to match, so index.htm does not find index.html.
    EXPECT_FALSE(FileExists(root + QStringLiteral("/index.htm")));
    EXPECT_FALSE(FileExists(root + QStringLiteral("/INDEX.HTML"))); // the file system tells case
    EXPECT_TRUE(FileExists(root + QStringLiteral("/my file.qvd")));
    EXPECT_TRUE(FileExists(root + QStringLiteral("/*.*")));
    // A hidden file is not found even by its exact name.
    EXPECT_FALSE(FileExists(root + QStringLiteral("/.hidden")));
    EXPECT_FALSE(FileExists(root));                                  // a folder is no file
    EXPECT_TRUE(FileExists(root + u'/'));                            // the folder holds a file
    EXPECT_FALSE(FileExists(root + QStringLiteral("/sub/")));        // only a folder and a hidden file
    EXPECT_FALSE(FileExists(root + QStringLiteral("/sub")));
    EXPECT_FALSE(FileExists(root + QStringLiteral("/missing/index.html")));
}

TEST(mdTipsPath, FileExistsTakesBracketsLiterally)
{
    // Only "*" and "?" are wildcards; brackets are ordinary characters of a file name.
    QTemporaryDir dir;
    const QString root = dir.path();
    testsupport::WriteFileBytes(root + QStringLiteral("/run[1].qvd"), "x");
    testsupport::WriteFileBytes(root + QStringLiteral("/case2.qvd"), "x");
    EXPECT_TRUE(FileExists(root + QStringLiteral("/run[1].qvd")));
    EXPECT_TRUE(FileExists(root + QStringLiteral("/run[?].*")));
    EXPECT_FALSE(FileExists(root + QStringLiteral("/run1.qvd")));
    // Read as a character set, [0-9] would match the 2 of case2.qvd; the false result shows that
    // it is taken as text.
    EXPECT_FALSE(FileExists(root + QStringLiteral("/case[0-9].qvd")));
    EXPECT_TRUE(FileExists(root + QStringLiteral("/case?.qvd")));
    // The pattern has to cover the whole name, and case2.qvd has nothing left for the second dot
    // and the x.
    EXPECT_FALSE(FileExists(root + QStringLiteral("/case?.qvd.*x")));
}

TEST(mdTipsPath, ShortenPath)
{
    const QString a21(21, u'a'), b21(21, u'b');
    // 1 + 21 + 1 + 21 + 6 bytes make exactly 50, the limit used below.
    const QString path50 = u'/' + a21 + u'/' + b21 + QStringLiteral("/c.qvd");
    ASSERT_EQ(LenAnsi(path50), 50);
    const QString path49 = path50.mid(1);
    EXPECT_EQ(ShortenPath(path49, 50), path49);
    // A path as long as the limit is already shortened; only the 49-byte one is left alone. The
    // first folder shrinks to two letters and dots while the second stays whole, which gives 34
    // bytes.
    EXPECT_EQ(ShortenPath(path50, 50), QStringLiteral("/aa.../") + b21 + QStringLiteral("/c.qvd"));

    // Bytes are ANSI bytes: 25 "あ" make a 50-byte folder name.
    const QString wide = QStringLiteral("/x/") + QString(25, u'あ') + QStringLiteral("/f");
    // The whole path has 3 + 50 + 2 = 55 bytes. The wide folder shrinks to the dots alone and the
    // short x stays, leaving 8.
    EXPECT_EQ(ShortenPath(wide, 50), QStringLiteral("/x/.../f"));

    // A bare file name has no folder to shorten and comes back whole, even at 60 bytes.
    EXPECT_EQ(ShortenPath(QString(60, u'n'), 50), QString(60, u'n'));
    // Even the file name is too long: its end is kept within the budget.
    const QString longName = QStringLiteral("/d/") + QString(60, u'n');
    const QString shortened = ShortenPath(longName, 50);
    // The dots and the kept end of the name share the 50 bytes, 3 + 47; the folder /d/ comes on
    // top of them.
    EXPECT_EQ(shortened, QStringLiteral("/d/...") + QString(47, u'n'));
}

TEST(mdTipsPath, ProperCasePath)
{
    // Only the first letter of a component is raised, so a blank starts no new capital: MY DATA
    // becomes My data. The extension is lowered as a whole.
    EXPECT_EQ(ProperCasePath(QStringLiteral("c:/MY DATA/abc.QVD")), QStringLiteral("C:/My data/Abc.qvd"));
    EXPECT_EQ(ProperCasePath(QStringLiteral("/home/USER/x.QVD/")), QStringLiteral("/Home/User/X.qvd/"));
    EXPECT_EQ(ProperCasePath(QStringLiteral("ab:c")), QStringLiteral("ab:c"));
}

TEST(mdTipsPath, CenteredOriginHalvesTowardZero)
{
    // (1920 - 801) / 2 = 559.5 and (1080 - 601) / 2 = 239.5 both lose their half.
    EXPECT_EQ(CenteredOrigin(QRect(0, 0, 1920, 1080), QSize(801, 601)), QPoint(559, 239));
    // The origin of the area is added: 100 + 600 / 2 = 400 and 50 + 500 / 2 = 300.
    EXPECT_EQ(CenteredOrigin(QRect(100, 50, 800, 600), QSize(200, 100)), QPoint(400, 300));
    // A window larger than the area gets a negative origin. (100 - 301) / 2 = -100.5 goes to -100,
    // where rounding down would give -101.
    EXPECT_EQ(CenteredOrigin(QRect(0, 0, 100, 100), QSize(301, 301)), QPoint(-100, -100));
}

// A FIFO never blocks a read, and a file beyond the bound of a whole read (a sparse one of
// 64 GiB here) reads as unreadable instead of being allocated; a bounded read still gives
// its first bytes.
TEST(mdTipsPath, ReadTextFileReadsOnlyBoundedRegularFiles)
{
    QTemporaryDir dir;
    const testsupport::WaitingFifo fifo(dir.filePath(QStringLiteral("fifo.txt")));
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(ReadTextFile(dir.filePath(QStringLiteral("fifo.txt"))), QString());
    // Giving a maximum does not open the way to a FIFO; the bounded read refuses it as well.
    EXPECT_EQ(ReadTextFile(dir.filePath(QStringLiteral("fifo.txt")), 10), QString());
    EXPECT_EQ(fifo.releasedReaders(), 0);

    // The first size is one byte past the bound and tests its edge. The shift is done in qint64,
    // since 64 << 30 does not fit a 32-bit int.
    for (const qint64 size : {kMaxTextFileBytes + 1, qint64(64) << 30}) {
        const QString path = dir.filePath(QStringLiteral("large.txt"));
        testsupport::WriteFileBytes(path, "head");
        // Growing the file keeps "head" at its start, which the bounded read below relies on.
        ASSERT_TRUE(QFile::resize(path, size));
        EXPECT_EQ(ReadTextFile(path), QString()) << size;
        EXPECT_EQ(ReadTextFile(path, 4), QStringLiteral("head")) << size;
    }
}

// Continued lines are joined in one pass: a million of them make one entry at once. Each
// line is trimmed before its "\" goes, so the blank before it stays.
TEST(mdTipsPath, ReadIniLineJoinsManyContinuedLines)
{
    constexpr int kLines = 1000000;
    QByteArray text = "key = ";
    // Each continued line is 6 bytes; the extra 32 cover the 21 bytes of the first and last text,
    // so the loop appends without reallocating.
    text.reserve(kLines * 6 + 32);
    for (int i = 0; i < kLines; ++i)
        text += "ab \\\r\n";
    text += "end\r\nnext = 1\r\n";
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

    IniEntry entry;
    ASSERT_TRUE(ReadIniLine(buffer, entry));
    EXPECT_EQ(entry.Key, QStringLiteral("key"));
    // Each continued line leaves the 3 characters "ab " and the last line adds "end", so the value
    // has 3,000,003 characters.
    ASSERT_EQ(entry.Value.size(), qsizetype(kLines) * 3 + 3);
    EXPECT_TRUE(entry.Value.startsWith(QStringLiteral("ab ab ab ")));
    EXPECT_TRUE(entry.Value.endsWith(QStringLiteral("ab end")));
    // The long entry must take its closing line and no more, or this call would miss the entry
    // named next.
    ASSERT_TRUE(ReadIniLine(buffer, entry));
    EXPECT_EQ(entry.Key, QStringLiteral("next"));
}
