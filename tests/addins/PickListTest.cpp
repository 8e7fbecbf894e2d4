// The example pick-list module run from Velorn: its CSV file beside the result, and a CSV
// file it cannot write named in its message, with no temporary file left behind.
#include "tests/addins/AddinTestSupport.h"

#include "addins/mdAddIn.h"
#include "core/clsMouse.h"
#include "model/ResultModel.h"
#include "platform/drawlib/AddinManager.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ResultFileWriter.h"
#include "tests/support/UnwritableFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

class PickListTest : public AddinTest
{
protected:
    void SetUp() override
    {
        AddinTest::SetUp();
        const QString module = QStringLiteral(VELORN_PICK_LIST_MODULE);
        QDir().mkpath(folder());
        for (const QString &file : {module, module.chopped(3) + QStringLiteral(".addin")})
            ASSERT_TRUE(QFile::copy(file, folder() + QFileInfo(file).fileName()));
        ASSERT_TRUE(gAddinManager->FindModules(folder(), false).Item(1)->Install());

        ResultFileWriter::Result r;
        r.title = QStringLiteral("triangle");
        r.items = {{QStringLiteral("A"), -1, 0}};
        r.nodeCount = 3;
        r.xy = {0, 0, 10, 0, 0, 10};
        r.elements = {{1, 2, 3}};
        r.steps.push_back({0, QString(), {0}, {{1, 2, 3}}});
        results = dir.path() + QStringLiteral("/結果/");
        QDir().mkpath(results);
        path = results + QStringLiteral("plate.qvd");
        ASSERT_TRUE(ResultFileWriter::save(path, ResultFileWriter::build(r)));
        ASSERT_TRUE(mdVelornResultModel::OpenResultFile(path, model));
        ASSERT_TRUE(mdVelornResultModel::LoadStep(0, 0, model, false, -1));
        csv = path + QStringLiteral(".picks.csv");
    }
    void TearDown() override
    {
        mdVelornResultModel::CloseResultFile(model);
        AddinTest::TearDown();
    }

    QString results;
    QString path;
    QString csv;
    ResultModel model;
    clsMouse picks;
};

} // namespace

TEST_F(PickListTest, WritesThePickedObjectsBesideTheResult)
{
    picks.Add(2, pickNodes);
    mdAddIn::RunAddin(1, model, picks);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(testsupport::FileBytes(csv), QByteArray("step,item,kind,object\n0,0,1,2\n"));
    EXPECT_FALSE(QFileInfo::exists(csv + QStringLiteral(".tmp")));
}

TEST_F(PickListTest, AFailedWriteNamesTheCsvFileAndLeavesNoTemporaryFile)
{
    // Each case sets up the failure for the length of the run.
    const struct
    {
        const char *name;
        std::function<std::shared_ptr<void>()> fail;
    } cases[] = {
        {"an unwritable folder",
         [&] {
             auto folder = std::make_shared<UnwritableFolder>(results);
             EXPECT_TRUE(folder->done());
             return folder;
         }},
        {"a folder in the CSV file's name",
         [&] {
             EXPECT_TRUE(QDir().mkdir(csv));
             return std::shared_ptr<void>();
         }},
        {"a full disk", [] { return std::make_shared<FileSizeLimit>(8); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        {
            const auto failure = c.fail();
            mdAddIn::RunAddin(1, model, picks);
        }
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].prompt.endsWith(QStringLiteral("ファイルに書き込むことができません。\n") + csv))
            << boxes[0].prompt.toStdString();
        EXPECT_FALSE(QFileInfo(csv).isFile());
        EXPECT_FALSE(QFileInfo::exists(csv + QStringLiteral(".tmp")));
        QDir().rmdir(csv);
    }
}
