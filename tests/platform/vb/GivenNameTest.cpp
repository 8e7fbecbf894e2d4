// Names given as bytes: the command line as one path, and which bytes name a file as the
// text the program's paths are.
#include "platform/vb/GivenName.h"

#include "tests/support/WorkingFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

TEST(GivenName, TheCommandLineIsOnePathUsableOnlyWhenItsBytesAreUtf8)
{
    const struct
    {
        std::vector<const char *> arguments;
        QString text;
        bool usable;
    } cases[] = {
        {{}, QString(), true},
        {{"my", "results/a.qvd"}, QStringLiteral("my results/a.qvd"), true},
        {{"\"/data/a b.qvd\""}, QStringLiteral("/data/a b.qvd"), true},
        {{"\"a.qvd"}, QStringLiteral("\"a.qvd"), true},
        {{"/データ/結果.qvd"}, QStringLiteral("/データ/結果.qvd"), true},
        // A replacement character spelt in UTF-8 is a name like any other; the byte E9 is
        // no UTF-8 and decodes to the same text.
        {{"r\xEF\xBF\xBDsult.qvd"}, QStringLiteral("r\uFFFDsult.qvd"), true},
        {{"r\xE9sult.qvd"}, QStringLiteral("r\uFFFDsult.qvd"), false},
        // Shown as Qt shows the program's arguments.
        {{"\"\x90\xDD\x92\xE8/a.qvd\""}, QString::fromUtf8("\x90\xDD\x92\xE8/a.qvd"), false},
        {{"a", "\xED\xA0\x80.qvd"}, QString::fromUtf8("a \xED\xA0\x80.qvd"), false},
    };
    for (const auto &c : cases) {
        std::vector<const char *> argv{"velorn"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const vb::GivenName line = vb::CommandLine(int(argv.size()), argv.data());
        SCOPED_TRACE(line.text.toStdString());
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.usable, c.usable);
    }
}

// A relative name is made absolute from the working folder's bytes: in a folder whose name
// is no UTF-8 it names no text, where the decoded working folder would name another folder.
TEST(GivenName, ARelativeNameIsMadeAbsoluteFromTheWorkingFoldersBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray shiftJis = QFile::encodeName(dir.path()) + "/run\x90\xDD";
    ASSERT_EQ(::mkdir(shiftJis.constData(), 0700), 0);
    {
        const WorkingFolder inside(shiftJis);
        ASSERT_TRUE(inside.entered());
        EXPECT_FALSE(vb::AbsoluteName("r.qvd").usable);
        EXPECT_EQ(vb::AbsolutePath("r.qvd"), shiftJis + "/r.qvd");
    }
    ::rmdir(shiftJis.constData()); // Qt cannot name it
}

// "." and ".." are never removed as text: after a linked folder ".." is the link target's
// parent. The part up to the last of them is resolved as the system resolves it, and kept
// as given when the system cannot resolve it.
TEST(GivenName, DotsInANameAreResolvedAsTheSystemResolvesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    char *canonical = ::realpath(QFile::encodeName(dir.path()).constData(), nullptr);
    ASSERT_NE(canonical, nullptr);
    const QByteArray top = canonical;
    std::free(canonical);
    ASSERT_EQ(::mkdir((top + "/real").constData(), 0700), 0);
    ASSERT_EQ(::mkdir((top + "/real/sub").constData(), 0700), 0);
    ASSERT_EQ(::symlink("real/sub", (top + "/link").constData()), 0);
    const WorkingFolder inside(top);
    ASSERT_TRUE(inside.entered());

    const struct
    {
        QByteArray name;
        QByteArray path; // from the top folder when it begins with no "/"
    } cases[] = {
        {"r.qvd", "r.qvd"},
        {"link/../r.qvd", "real/r.qvd"},
        {"./link/./../r.qvd", "real/r.qvd"},
        {top + "/link/../user.reg", "real/user.reg"},
        {"link/..", "real"},
        {"link/sub/x", "link/sub/x"},
        // Nothing the system can resolve: kept as given.
        {"missing/../r.qvd", "missing/../r.qvd"},
        {"link/missing/../r.qvd", "link/missing/../r.qvd"},
        {"/", "/"},
        {"/..", "/"},
        {"a//b/", "a/b/"},
        {"link/.../r.qvd", "link/.../r.qvd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.constData());
        const QByteArray expected = c.path.startsWith('/') ? c.path : top + '/' + c.path;
        EXPECT_EQ(vb::AbsolutePath(c.name).toStdString(), expected.toStdString());
        EXPECT_EQ(vb::AbsoluteName(c.name).text, QFile::decodeName(expected));
    }
}
