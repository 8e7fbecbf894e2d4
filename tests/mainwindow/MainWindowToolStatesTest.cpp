// Tool states that follow the result and the settings, band events, hints, the image copy
// and the recent-file entries of the File menu.
#include "tests/mainwindow/MainWindowFixture.h"

#include "platform/bar/ActiveBar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

TEST_F(MainWindowTest, ToolStatesFollowTheResultKind)
{
    ResultFileWriter::Result lines = squareResult(1);
    lines.items = {{QStringLiteral("Force"), -1, 0}};
    lines.elements = {{1, 2}, {2, 3}};
    lines.steps[0].blocks = {{1, 2, 3, 4}};
    createForm(writeResult(QStringLiteral("lines.qvd"), lines));
    ASSERT_TRUE(form->IsOpen());
    for (const char *name : {"miDrawContourColor", "miDrawContourLegend", "miDrawDispScale",
                             "miDrawDispLegend", "miDrawOrgMesh"})
        EXPECT_FALSE(tool(name)->isEnabled()) << name;

    form->OpenResult(writeResult(QStringLiteral("square.qvd"), squareResult()));
    for (const char *name : {"miDrawContourColor", "miDrawContourLegend", "miDrawDispScale",
                             "miDrawDispLegend", "miDrawOrgMesh"})
        EXPECT_TRUE(tool(name)->isEnabled()) << name;
}

TEST_F(MainWindowTest, RadioBandsAndMarksFollowTheSettingsOfAnOpenResult)
{
    createForm();
    // Before a result is open no mark is set, whatever the settings say.
    EXPECT_FALSE(tool("miViewToolBar")->isChecked());
    gSettings.Displacement.Fiducial = 3;
    gSettings.Contour.ColorIndex = 0;
    gSettings.Value.Disp = true;
    gSettings.Vector.Items = {{QStringLiteral("V1"), 0, 1}, {QStringLiteral("V2"), 0, 1}};
    gSettings.Vector.ItemCount = 2;
    gSettings.Vector.DefaultItem = 7;
    form->UpdateToolStates(true);
    for (const char *name : {"miDispNone", "miDispOne", "miDispMax", "miDispReal"})
        EXPECT_EQ(tool(name)->isChecked(), QByteArray(name) == "miDispReal") << name;
    EXPECT_TRUE(tool("miContourColor1")->isChecked());
    EXPECT_FALSE(tool("miContourColor2")->isChecked());
    EXPECT_TRUE(tool("miDrawValue")->isChecked());
    // A default vector set beyond the list selects the last one, the setting unchanged.
    EXPECT_EQ(tool("miDrawVectorItem")->listIndex(), 1);
    EXPECT_EQ(gSettings.Vector.DefaultItem, 7);

    // A refused file empties the step and item lists but keeps the vector sets, listed and
    // in the settings, until the next result brings its own.
    form->OpenResult(writeBytes(QStringLiteral("bad.qvd"), "no result"));
    EXPECT_EQ(tool("miDrawStep")->listCount(), 0);
    EXPECT_EQ(tool("miDrawContourItem")->listCount(), 0);
    ASSERT_EQ(tool("miDrawVectorItem")->listCount(), 2);
    EXPECT_EQ(tool("miDrawVectorItem")->listItem(1), QStringLiteral("V2"));
    EXPECT_EQ(tool("miDrawVectorItem")->listIndex(), 1);
    EXPECT_EQ(gSettings.Vector.ItemCount, 2);
    EXPECT_EQ(gSettings.Vector.DefaultItem, 7);
    tool("miDrawVectorItem")->setListIndex(0);
    EXPECT_EQ(gSettings.Vector.DefaultItem, 0);
    form->OpenResult(writeResult(QStringLiteral("square.qvd"), squareResult()));
    EXPECT_EQ(tool("miDrawVectorItem")->listCount(), 0);
    EXPECT_EQ(gSettings.Vector.ItemCount, 0);
    EXPECT_EQ(gSettings.Vector.DefaultItem, -1);
}

TEST_F(MainWindowTest, BandEventsHintsAndImageCopy)
{
    createForm();
    bar::ActiveBar &bar = form->Actbar();
    form->Actbar_BandOpen(bar.band(QStringLiteral("pbTools")));
    EXPECT_FALSE(tool("miToolsImageCopy")->isEnabled());
    EXPECT_FALSE(tool("miToolsHistory")->isEnabled());

    form->OpenResult(writeResult(QStringLiteral("copy.qvd"), squareResult()));
    form->Actbar_BandOpen(bar.band(QStringLiteral("pbPopup")));
    EXPECT_TRUE(tool("miToolsImageCopy")->isEnabled());
    QGuiApplication::clipboard()->clear();
    click("miToolsImageCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->image(), form->Picture());

    emit bar.hintEnter(tool("miViewRefresh"));
    EXPECT_EQ(panel(1), tool("miViewRefresh")->description());
    emit bar.hintLeave(tool("miViewRefresh"));
    EXPECT_EQ(panel(1), QString());

    bar::Band *slides = bar.band(QStringLiteral("tbSlideShow"));
    slides->setVisible(false);
    form->Actbar_BandClose(slides);
    EXPECT_TRUE(slides->isVisible());
}

TEST_F(MainWindowTest, TheFileMenuListsAtMostNineRecentFiles)
{
    createForm();
    for (int i = 0; i < 10; ++i)
        form->OpenResult(writeResult(QStringLiteral("r%1.qvd").arg(i), squareResult(1)));
    bar::Band *file = form->Actbar().band(QStringLiteral("pbFile"));
    const auto names = [file] {
        QStringList list;
        for (int p = 0; p < file->count(); ++p)
            list.append(file->tool(p)->name());
        return list;
    };
    const QStringList once = names();
    EXPECT_EQ(once.filter(QStringLiteral("recent-")).size(), 9);
    EXPECT_EQ(once.last(), QStringLiteral("miFileQuit"));
    EXPECT_TRUE(file->beginGroup(file->count() - 1));
    EXPECT_TRUE(form->Actbar().tool(QStringLiteral("recent-8"))->caption().startsWith(u"&9 - "));
    form->BuildRecentMenu();
    EXPECT_EQ(names(), once);
}

TEST_F(MainWindowTest, ComboChangesLoadRepaintAndKeepPicksWithinOneGroup)
{
    createForm(writeResult(QStringLiteral("combos.qvd"), squareResult()));
    ASSERT_EQ(gResultModel.CurrentItem, 0); // "DX", a nodal item
    form->PickObject(0, form->NodePoints().at(2), 4);
    ASSERT_EQ(form->Mouse().Count(), 1);

    // Filling the lists raises combo changes that load and paint nothing.
    tool("miDrawStep")->setListIndex(2);
    form->paints.clear();
    gSettings.Vector.Items = {{QStringLiteral("V1"), 0, 1}, {QStringLiteral("V2"), 0, 1}};
    gSettings.Vector.ItemCount = 2;
    form->UpdateToolStates(true);
    EXPECT_TRUE(form->paints.empty());
    EXPECT_EQ(tool("miDrawStep")->listIndex(), 2);

    // A vector set is remembered and repainted; the step stays loaded as it was.
    tool("miDrawVectorItem")->setListIndex(1);
    EXPECT_EQ(gSettings.Vector.DefaultItem, 1);
    ASSERT_EQ(form->paints.size(), 1u);
    EXPECT_EQ(form->paints.back().step, 2);

    // Another item of the nodal group keeps the picks; the element item empties them.
    tool("miDrawContourItem")->setListIndex(2);
    EXPECT_EQ(gResultModel.CurrentItem, 2);
    EXPECT_EQ(gResultModel.CurrentStep, 2);
    EXPECT_EQ(form->Mouse().Count(), 1);
    tool("miDrawContourItem")->setListIndex(3);
    EXPECT_EQ(gResultModel.CurrentItem, 3);
    EXPECT_EQ(form->Mouse().Count(), 0);
    EXPECT_EQ(form->paints.back().item, 3);
}
