// Names given as bytes: the command line as one path, and which bytes name a file as the
// text the program's paths are.
#include "platform/vb/GivenName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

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
    char pattern[] = "/tmp/velorn-given-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const QByteArray top = pattern;
    const QByteArray plain = top + "/run";
    const QByteArray shiftJis = top + "/run\x90\xDD";
    ASSERT_EQ(::mkdir(plain.constData(), 0700), 0);
    ASSERT_EQ(::mkdir(shiftJis.constData(), 0700), 0);
    char saved[4096];
    ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);

    ASSERT_EQ(::chdir(plain.constData()), 0);
    const vb::GivenName inPlain = vb::AbsoluteName("./sub/../r.qvd");
    ASSERT_EQ(::chdir(shiftJis.constData()), 0);
    const vb::GivenName inShiftJis = vb::AbsoluteName("r.qvd");
    const QByteArray shiftJisPath = vb::AbsolutePath("r.qvd");
    const vb::GivenName absolute = vb::AbsoluteName("/data/./x/../r.qvd");
    ASSERT_EQ(::chdir(saved), 0);
    ::rmdir(plain.constData());
    ::rmdir(shiftJis.constData());
    ::rmdir(top.constData());

    EXPECT_TRUE(inPlain.usable);
    EXPECT_EQ(inPlain.text, QString::fromUtf8(plain + "/r.qvd"));
    EXPECT_FALSE(inShiftJis.usable);
    EXPECT_EQ(shiftJisPath, shiftJis + "/r.qvd");
    EXPECT_TRUE(absolute.usable);
    EXPECT_EQ(absolute.text, QStringLiteral("/data/r.qvd"));
}
