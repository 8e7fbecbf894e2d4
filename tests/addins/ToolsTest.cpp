// External tools: reading the registrations (never writing the hive), the arguments a
// real program receives for hostile result paths, and tools that cannot be started.
#include "addins/mdAddIn.h"
#include "core/clsRegEdit.h"
#include "core/clsStringArray.h"
#include "model/ResultModel.h"
#include "platform/registry/Hive.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"
#include "tests/support/FileStamp.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Checks external tools from their registration to the arguments a real process receives. A test
// registers tools in the hive, loads them with LoadTools, starts one by its index and reads back
// what a shell script recorded. The path in the global gResultModel supplies the macro values, and
// message boxes are collected in a list instead of being shown. Loading must follow registering,
// since RunTool works on the list that was loaded.
const QString kTools = QStringLiteral("Software\\Project Quarn\\velorn\\1.0\\Tools");

class ToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Answers at once, so no box can block the test, and keeps the text for the checks.
        vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
            boxes.append(request.prompt);
            return vb::vbOK;
        });
        // Writes its arguments NUL-separated beside itself, whole or not at all.
        script = dir.filePath(QStringLiteral("argv tool.sh"));
        // The script's own name holds a space, so each run also shows that the module path is not
        // split.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // NUL cannot occur inside an argument, so spaces, quotes and line breaks stay
        // distinguishable. With no arguments the loop still creates an empty file, so "none"
        // differs from "not run".
        file.write("#!/bin/sh\nout=\"$(dirname \"$0\")/argv.bin\"\n"
                   "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must not outlive it.
        vb::setMsgBoxHandler(nullptr);
        gResultModel = ResultModel{};
    }

    static void registerTool(const QString &subkey, const QList<std::pair<QString, QVariant>> &values)
    {
        clsRegEdit reg;
        ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER, kTools + u'\\' + subkey));
        // Integers are stored as REG_DWORD and everything else as text, so a test can give "wait"
        // as the number 0 or as the string "1.7 s".
        for (const auto &[name, value] : values)
            reg.SetRegValue(name, value.typeId() == QMetaType::Int ? REG_DWORD : REG_SZ, value);
        reg.CloseRegKey();
    }

    // The arguments the tool wrote, once it has written them.
    QStringList receivedArguments()
    {
        const QString out = dir.filePath(QStringLiteral("argv.bin"));
        QDeadlineTimer deadline(10000);
        while (!QFileInfo::exists(out) && !deadline.hasExpired())
            QThread::msleep(10);
        QFile file(out);
        // A marker is returned instead of an empty list, because an empty list is a valid result
        // for a tool started without arguments.
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no arguments written>")};
        QStringList arguments;
        for (const QByteArray &argument : file.readAll().split('\0'))
            arguments << QString::fromUtf8(argument);
        // Two arguments "a" and "b" are stored as a, NUL, b, NUL and split into "a", "b" and "".
        // An empty file splits into one empty piece, which leaves no arguments.
        arguments.removeLast(); // after the last NUL
        // Otherwise the wait after the next run would end at once on the old file.
        file.remove();
        return arguments;
    }

    QTemporaryDir dir;
    QString script;
    QStringList boxes;
};

testsupport::FileStamp hiveStamp()
{
    return testsupport::FileStampOf(registry::hivePath());
}

} // namespace

TEST_F(ToolsTest, ToolsAreReadInOrderWithoutWritingTheHive)
{
    // No key: no tools, and the key is not made.
    mdAddIn::LoadTools();
    EXPECT_EQ(mdAddIn::GetToolCount(), 0);
    // Even the hive file is still absent: loading only reads.
    EXPECT_FALSE(hiveStamp().exists);

    // The value names are in mixed case and must still be found. The icon text "2" is read as 2,
    // and "1.7 s" counts as a nonzero wait.
    registerTool(QStringLiteral("one"), {{"Module", script}, {"NAME", "道具"}, {"description", "説明"},
                                         {"Args", "%f"}, {"ICON", "2"}, {"wait", "1.7 s"}});
    registerTool(QStringLiteral("two"), {{"name", "no module"}});
    registerTool(QStringLiteral("three"), {{"module", QStringLiteral("tool.sh")}}); // not absolute
    // As a pattern this would match "argv tool.sh"; it must be taken literally and so be left out.
    registerTool(QStringLiteral("four"), {{"module", dir.path() + QStringLiteral("/argv*")}});
    registerTool(QStringLiteral("five"), {{"module", dir.path() + QStringLiteral("/missing")}});
    // An icon text that is no number gives -1, and a wait of 0 gives false.
    registerTool(QStringLiteral("six"), {{"module", script}, {"name", "Six"}, {"icon", "x"}, {"wait", 0}});
    const testsupport::FileStamp before = hiveStamp();
    mdAddIn::LoadTools();
    EXPECT_EQ(hiveStamp(), before);

    // Only "one" and "six" name an existing file by an absolute path. The four between them are
    // skipped and leave no gaps in the numbering.
    ASSERT_EQ(mdAddIn::GetToolCount(), 2);
    const ToolInfo one = mdAddIn::GetTool(0);
    EXPECT_EQ(one.Name, QStringLiteral("道具"));
    EXPECT_EQ(one.Description, QStringLiteral("説明"));
    EXPECT_EQ(one.Module, script);
    EXPECT_EQ(one.Args, QStringLiteral("%f"));
    EXPECT_EQ(one.IconIndex, 2);
    EXPECT_TRUE(one.Wait);
    EXPECT_FALSE(one.Missing);
    EXPECT_TRUE(one.Icon.isNull());
    const ToolInfo six = mdAddIn::GetTool(1);
    EXPECT_EQ(six.Name, QStringLiteral("Six"));
    EXPECT_EQ(six.IconIndex, -1);
    EXPECT_FALSE(six.Wait);
    // Reading past the end raises an error, whereas RunTool ignores such an index.
    EXPECT_THROW(mdAddIn::GetTool(2), vb::Error);
}

TEST_F(ToolsTest, ArgumentsAreSplitFirstAndEachExpandedOnce)
{
    registerTool(QStringLiteral("argv"),
                 {{"module", script},
                  {"args", "\"%f\" -p %p --app=%a %r \"two  words\" %F %p%f \"\"\"quoted\"\"\" \"\""}});
    mdAddIn::LoadTools();
    ASSERT_EQ(mdAddIn::GetToolCount(), 1);
    // This file would appear only if a shell interpreted one of the paths below.
    const QString marker = dir.filePath(QStringLiteral("touched"));
    const QString folders[] = {
        QStringLiteral("/data/my results/"), QStringLiteral("/data/a;b|c&d>e/"),
        QStringLiteral("/data/$(touch ") + marker + QStringLiteral(")/"),
        QStringLiteral("/data/`touch ") + marker + QStringLiteral("`/"),
        QStringLiteral("/data/it's \"q\" \\/"), QStringLiteral("/data/%a %p %f/"),
        QStringLiteral("/データ/結果 1/"), QString(),
    };
    for (const QString &folder : folders) {
        // The file name contains %r, which must arrive as it stands: text that came from a macro
        // is not expanded again.
        const QString path = folder.isNull() ? QString() : folder + QStringLiteral("run %r.qvd");
        gResultModel.Path = path;
        mdAddIn::RunTool(0);
        // With no result open, the unquoted %p and %p%f expand to nothing and are left out.
        QStringList expected{path, QStringLiteral("-p"), folder, QStringLiteral("--app=") + vb::AppPath(),
                             QStringLiteral("Software\\Project Quarn\\velorn\\1.0"),
                             QStringLiteral("two  words"), QStringLiteral("%F"), folder + path,
                             QStringLiteral("\"quoted\""), QString()};
        if (path.isEmpty()) {
            // The higher index goes first, as removing index 2 would shift the other to 6. The
            // quoted "%f" at index 0 stays, as an empty argument.
            expected.removeAt(7);
            expected.removeAt(2);
        }
        EXPECT_EQ(receivedArguments(), expected) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(boxes.isEmpty());
    // The tools key, and nothing for an index outside the list.
    clsStringArray macros = mdAddIn::BuildToolMacros();
    EXPECT_EQ(mdAddIn::ToolArguments(QStringLiteral("%t"), macros), QStringList{kTools});
    // One tool is loaded, so 0 is the only valid index.
    mdAddIn::RunTool(1);
    mdAddIn::RunTool(-1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ToolsTest, ArgumentsOfMacrosAloneThatExpandToNothingAreLeftOut)
{
    // No result open: %p%f gives the tool no argument at all.
    registerTool(QStringLiteral("argv"), {{"module", script}, {"args", "%p%f"}});
    mdAddIn::LoadTools();
    ASSERT_EQ(mdAddIn::GetToolCount(), 1);
    mdAddIn::RunTool(0);
    // The tool is still started and writes its empty file; only the argument is gone.
    EXPECT_EQ(receivedArguments(), QStringList{});

    const clsStringArray macros = mdAddIn::BuildToolMacros();
    const struct
    {
        // An unquoted argument is dropped only when nothing remains of it: x%f keeps "x". Quotes
        // anywhere keep it, so %f"" gives an empty argument, and the space within "%p %f"
        // survives.
        const char *args;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"  %f   %p  ", {}},
        {"%f x%f %f-", {"x", "-"}},
        {"\"\"", {""}},
        {"a \"\" b", {"a", "", "b"}},
        {"\"%f\" %f\"\"", {"", ""}},
        {"\"%p %f\"", {" "}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mdAddIn::ToolArguments(QString::fromUtf8(c.args), macros), c.expected) << c.args;
}

TEST_F(ToolsTest, ToolsThatCannotBeStartedSaySo)
{
    registerTool(QStringLiteral("a"), {{"module", script}});
    const QString other = dir.filePath(QStringLiteral("other.sh"));
    QFile::copy(script, other);
    registerTool(QStringLiteral("b"), {{"module", other}});
    mdAddIn::LoadTools();
    // Both files exist and can be listed at this point; they become unusable only afterwards, so
    // the failure belongs to RunTool.
    ASSERT_EQ(mdAddIn::GetToolCount(), 2);
    // Not executable; gone since the start.
    QFile::setPermissions(script, QFile::ReadOwner);
    QFile::remove(other);
    mdAddIn::RunTool(0);
    mdAddIn::RunTool(1);
    // Both causes give the same message, once for each attempt.
    EXPECT_EQ(boxes, QStringList(2, QStringLiteral("このモジュールを実行することはできません。")));
}
