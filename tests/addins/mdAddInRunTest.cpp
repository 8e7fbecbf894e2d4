// Running an add-in: the argument block the module receives (copies of the path, a
// duplicate of the file, step, item and picks), what it leaves behind, and the failure box.
#include "tests/addins/AddinTestSupport.h"

#include "addins/mdAddIn.h"
#include "core/clsMouse.h"
#include "model/ResultModel.h"
#include "platform/drawlib/AddinManager.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/ResultFileWriter.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

using addinTest::runsOf;
using addinTest::setMode;

namespace {

// Each test starts with one recording module installed and one small result open. setMode chooses
// what the module does in its next runs, and runsOf gives back what it noted in each.
class AddinRunTest : public AddinTest
{
protected:
    void SetUp() override
    {
        AddinTest::SetUp();
        module = addModule(QStringLiteral("recorder"), QStringLiteral("Recorder"));
        // The only module found becomes add-in 1, the index the tests pass to RunAddin.
        ASSERT_TRUE(gAddinManager->FindModules(folder(), false).Item(1)->Install());

        // Three steps, four items; in a folder whose name needs every byte handed over.
        ResultFileWriter::Result r;
        r.title = QStringLiteral("square");
        r.items = {{QStringLiteral("A"), -1, 0}, {QStringLiteral("B"), -1, 0},
                   {QStringLiteral("C"), -1, 0}, {QStringLiteral("D"), -1, 0}};
        r.nodeCount = 4;
        r.xy = {0, 0, 10, 0, 10, 10, 0, 10};
        r.elements = {{1, 2, 3}, {1, 3, 4}};
        // Only item B changes with the step: step 2 holds 2,2,2,2 for it, while A, C and D repeat
        // the same numbers in each step.
        for (double s = 0; s < 3; ++s)
            r.steps.push_back({s, QString(), {0, 0},
                               {{1, 2, 3, 4}, {s, s, s, s}, {5, 6, 7, 8}, {0, 1, 0, 1}}});
        QDir(dir.path()).mkpath(QStringLiteral("結果 a;b"));
        path = dir.path() + QStringLiteral("/結果 a;b/run 1.qvd");
        ASSERT_TRUE(ResultFileWriter::save(path, ResultFileWriter::build(r)));
        ASSERT_TRUE(mdVelornResultModel::OpenResultFile(path, model));
        // Step 1 and item 2 differ from each other and from zero, so a swapped or unfilled
        // argument shows in the module's record.
        ASSERT_TRUE(mdVelornResultModel::LoadStep(1, 2, model, false, -1));
    }
    // The first test closes the result itself, so this close also has to accept a model that is
    // already closed.
    void TearDown() override
    {
        mdVelornResultModel::CloseResultFile(model);
        AddinTest::TearDown();
    }

    QString module;
    QString path;
    ResultModel model;
    clsMouse picks;
};

} // namespace

TEST_F(AddinRunTest, ModuleReceivesCopiesOfTheResultAndThePicks)
{
    // One run without picks, then one with three, so that the two records can be compared.
    mdAddIn::RunAddin(1, model, picks);
    for (int32_t node : {5, 9, 2})
        picks.Add(node, pickNodes);
    mdAddIn::RunAddin(1, model, picks);

    const auto runs = runsOf(module);
    ASSERT_EQ(runs.size(), 2);
    // Device and inode identify the file whatever the descriptor's number is, so a duplicate must
    // report the same pair as the path.
    struct stat file = {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &file), 0);
    for (const auto &run : runs) {
        // The module writes each path byte as two hex digits, which keeps the space in the name
        // from splitting the record.
        EXPECT_EQ(run["path"], QString::fromLatin1(QFile::encodeName(path).toHex()));
        EXPECT_EQ(run["dev"].toULongLong(), file.st_dev);
        EXPECT_EQ(run["ino"].toULongLong(), file.st_ino);
        EXPECT_EQ(run["step"], "1");
        EXPECT_EQ(run["item"], "2");
        // The module's descriptor is a duplicate, closed after the run.
        const int fd = run["fd"].toInt();
        EXPECT_NE(fd, model.hFile);
        // F_GETFD gives -1 for a number that is not open. This holds as long as nothing opened
        // since has taken the number again.
        EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    }
    EXPECT_EQ(runs[0]["count"], "0");
    EXPECT_EQ(runs[0]["picks"], "0");
    EXPECT_EQ(runs[0]["kind"], "0");
    EXPECT_EQ(runs[1]["count"], "3");
    // The module prints one entry more than pick_count, so the last 0 is the element behind the
    // picks: three picks give four numbers, and none give the single "0" above.
    EXPECT_EQ(runs[1]["picks"], "5,9,2,0");
    EXPECT_EQ(runs[1]["kind"], "1");
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(mdAddIn::IsAddinRunning());

    // Without an open result: no path and no descriptor.
    mdVelornResultModel::CloseResultFile(model);
    model.Path.clear();
    mdAddIn::RunAddin(1, model, picks);
    EXPECT_EQ(runsOf(module).last()["path"], "");
    EXPECT_EQ(runsOf(module).last()["fd"], "-1");
}

TEST_F(AddinRunTest, WhatAModuleLeavesIsTakenOnlyWhenInRange)
{
    const std::vector<float> before = model.Values[2].Values;
    const int32_t hFile = model.hFile;

    // Its descriptor closed, an impossible step and item: the model reads on as before.
    setMode(module, QStringLiteral("tamper"));
    // Besides closing its descriptor, the module sets it to 0 and overwrites the first pick with
    // -1.
    mdAddIn::AddinPosition position = mdAddIn::RunAddin(1, model, picks);
    EXPECT_FALSE(position.Step);
    EXPECT_FALSE(position.Item);
    EXPECT_EQ(model.hFile, hFile);
    // This shows only that the number is still open; loading the step again and comparing the
    // values shows that it still reads the same data.
    EXPECT_NE(fcntl(hFile, F_GETFD), -1);
    ASSERT_TRUE(mdVelornResultModel::LoadStep(1, 2, model, false, -1));
    EXPECT_EQ(model.Values[2].Values, before);

    // Counted from 0, these are the last of the three steps and the last of the four items.
    setMode(module, QStringLiteral("set 2 3"));
    position = mdAddIn::RunAddin(1, model, picks);
    EXPECT_EQ(position.Step, 2);
    EXPECT_EQ(position.Item, 3);
    // The model itself is left to the caller.
    EXPECT_EQ(model.CurrentStep, 1);

    // Just outside the range on either side: step 3 is one past the last, item -1 one before the
    // first.
    setMode(module, QStringLiteral("set 3 -1"));
    position = mdAddIn::RunAddin(1, model, picks);
    EXPECT_FALSE(position.Step);
    EXPECT_FALSE(position.Item);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AddinRunTest, FailedRunsAreReportedAsPlainText)
{
    setMode(module, QStringLiteral("fail 値が <b>不正</b> です"));
    mdAddIn::RunAddin(1, model, picks);
    // With nothing after "fail" the module answers with an empty error text, and the box still
    // appears.
    setMode(module, QStringLiteral("fail"));
    mdAddIn::RunAddin(1, model, picks);
    mdAddIn::RunAddin(7, model, picks); // no such add-in
    // Control characters and a right-to-left override would disguise the text.
    setMode(module, QStringLiteral("fail 値が\u202E不正\a です"));
    mdAddIn::RunAddin(1, model, picks);

    ASSERT_EQ(boxes.size(), 4);
    const QString head = QStringLiteral("実行中にエラーが発生しました。\r\n\r\nモジュール : ");
    EXPECT_EQ(boxes[0].prompt, head + QStringLiteral("recorder.so\r\n内容 : 値が <b>不正</b> です"));
    EXPECT_EQ(boxes[1].prompt, head + QStringLiteral("recorder.so\r\n内容 : "));
    // Index 7 matches no module, so the file name stays empty as well as the text.
    EXPECT_EQ(boxes[2].prompt, head + QStringLiteral("\r\n内容 : "));
    // Only the two control characters are gone; the space after them stays.
    EXPECT_EQ(boxes[3].prompt, head + QStringLiteral("recorder.so\r\n内容 : 値が不正 です"));
    for (const Box &box : boxes)
        EXPECT_EQ(box.buttons, vb::vbCritical);
    // A failed run must clear the running state just as a successful one does.
    EXPECT_FALSE(mdAddIn::IsAddinRunning());
}
