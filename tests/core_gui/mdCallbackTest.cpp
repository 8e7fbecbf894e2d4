// The activation hook over the graph windows and the font table.
#include "core/mdCallback.h"

#include "GraphWindowStub.h"

#include "core/clsHashTable.h"
#include "core/mdApplication.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QPointer>

#include <memory>

namespace {

void changeApplicationState(Qt::ApplicationState state)
{
    emit qApp->applicationStateChanged(state);
}

TEST(mdCallback, ActivationShowsAndDeactivationHidesTheGraphWindows)
{
    GraphWindowStub graph;
    graph.show();
    GraphWindowStub hiddenGraph;
    GraphWindowStub decoy(QStringLiteral("FrmGraph"));
    decoy.show();
    auto main = std::make_unique<QWidget>();

    changeApplicationState(Qt::ApplicationInactive); // not hooked yet
    EXPECT_TRUE(graph.isVisible());

    mdCallback::HookWindow(main.get());
    changeApplicationState(Qt::ApplicationInactive);
    EXPECT_TRUE(graph.isHidden());
    EXPECT_TRUE(decoy.isVisible());

    // Activation shows them all, also one that was hidden for another reason.
    changeApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(graph.isVisible());
    EXPECT_TRUE(hiddenGraph.isVisible());

    // Not while a modal window of the main window has them hidden: its close shows them.
    mdApplication::HideGraphWindows();
    changeApplicationState(Qt::ApplicationActive);
    EXPECT_TRUE(graph.isHidden());
    mdApplication::ShowGraphWindows();
    EXPECT_TRUE(graph.isVisible());

    mdCallback::UnhookWindow(main.get());
    changeApplicationState(Qt::ApplicationInactive);
    EXPECT_TRUE(graph.isVisible());

    // The hook ends with its window.
    mdCallback::HookWindow(main.get());
    main.reset();
    changeApplicationState(Qt::ApplicationInactive);
    EXPECT_TRUE(graph.isVisible());
}

TEST(mdCallback, FontTableIsFilledOnceWithTheInstalledFaces)
{
    ASSERT_EQ(gFontTable, nullptr);
    clsHashTable &table = mdCallback::FillFontTable();
    ASSERT_EQ(gFontTable, &table);
    const int32_t count = table.Count();
    ASSERT_GT(count, 0);

    EXPECT_EQ(table.GetValue(QStringLiteral("liberation sans")).toInt(), 1);
    EXPECT_GE(table.findValue(QStringLiteral("Noto Sans CJK JP")), 0);
    // A face the system lists with its foundry (two foundries of one family) keeps it.
    for (const QString &face : QFontDatabase::families()) {
        if (face.contains(QStringLiteral(" ["))) {
            EXPECT_GE(table.findValue(face), 0) << face.toStdString();
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        QString face;
        QVariant outline;
        table.GetItem(i, face, outline);
        EXPECT_FALSE(face.startsWith(u'@') || face.startsWith(u'\xFF20')) << face.toStdString();
        EXPECT_TRUE(outline.toInt() == 0 || outline.toInt() == 1);
    }

    // A filled table is not filled again.
    table.Add(QStringLiteral("Sentinel Face"), 0);
    EXPECT_EQ(&mdCallback::FillFontTable(), &table);
    EXPECT_EQ(table.Count(), count + 1);
    EXPECT_GE(table.findValue(QStringLiteral("Sentinel Face")), 0);
}

} // namespace
