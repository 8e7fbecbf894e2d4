// Names given as bytes: the command line as one path, and which bytes name a file as the
// text the program's paths are.
#include "platform/vb/GivenName.h"

#include <gtest/gtest.h>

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
