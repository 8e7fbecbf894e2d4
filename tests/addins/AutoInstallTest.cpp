// Installing the modules of the add-in folder at start: the question, its answers and the
// three outcomes.
#include "tests/addins/AddinTestSupport.h"

#include "addins/mdAddIn.h"
#include "platform/drawlib/AddinManager.h"
#include "platform/vb/MsgBox.h"

#include <QFile>

TEST_F(AddinTest, AutoInstallAsksOnceAndReportsEachOutcome)
{
    // A missing or empty folder: nothing at all.
    mdAddIn::AutoInstallAddins(dir.path() + QStringLiteral("/addin"));
    EXPECT_TRUE(boxes.isEmpty());

    const QString good = addModule(QStringLiteral("a"), QStringLiteral("解析"), QStringLiteral("Quarn"));
    addinTest::addModule(folder(), QStringLiteral("b"), {}); // no descriptor: cannot be installed

    // No, and a box closed without an answer (Cancel), install nothing and say nothing
    // more; the folder needs no trailing separator.
    for (const int notYes : {vb::vbNo, vb::vbCancel}) {
        boxes.clear();
        answers = {notYes};
        mdAddIn::AutoInstallAddins(dir.path() + QStringLiteral("/addin"));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].prompt, QStringLiteral("2 個のアドインモジュールが見つかりました。\r\nインストールしますか。\r\n"
                                                  "\r\n解析[Quarn]\r\nb.so[提供元不明]"));
        EXPECT_EQ(boxes[0].buttons, vb::vbYesNo | vb::vbQuestion);
        EXPECT_EQ(gAddinManager->Addins().Count(), 0) << notYes;
        EXPECT_FALSE(addinTest::wasLoaded(good)) << notYes;
    }

    // One of two installed.
    boxes.clear();
    mdAddIn::AutoInstallAddins(folder());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].prompt, QStringLiteral("1 個のモジュールをインストールしました。\r\n"
                                              "以下のモジュールはインストールすることができません。\r\n\r\nb.so"));
    EXPECT_EQ(boxes[1].buttons, vb::vbInformation);
    EXPECT_EQ(gAddinManager->Addins().Count(), 1);
    EXPECT_TRUE(addinTest::wasLoaded(good));

    // Only the refused file is left: none installed.
    boxes.clear();
    mdAddIn::AutoInstallAddins(folder());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].prompt.startsWith(QStringLiteral("1 個のアドインモジュールが見つかりました。")));
    EXPECT_EQ(boxes[1].prompt, QStringLiteral("インストールを実行することができません。\r\n\r\nb.so"));
    EXPECT_EQ(boxes[1].buttons, vb::vbCritical);

    // All installed.
    QFile::remove(folder() + QStringLiteral("b.so"));
    addModule(QStringLiteral("c"), QStringLiteral("C"));
    boxes.clear();
    mdAddIn::AutoInstallAddins(folder());
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1].prompt, QStringLiteral("インストールが完了しました。"));
    EXPECT_EQ(gAddinManager->Addins().Count(), 2);
}
