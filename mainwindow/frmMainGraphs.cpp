// The graph launcher: a new graph window of the picked nodes or elements.
#include "mainwindow/frmMain.h"

#include "core/mdApplication.h"
#include "graph/frmGraph.h"
#include "platform/vb/MsgBox.h"

void frmMain::CreateGraph(int32_t eType)
{
    const int32_t count = cMouse.Count();
    if (count == 0) {
        mdApplication::ShowMessage(QStringLiteral("オブジェクトを選択してください。"), vb::vbInformation);
        return;
    }
    if (count > 100) {
        const QString prompt = QStringLiteral(" 現在、") + QString::number(count)
                               + QStringLiteral(" 個のオブジェクトが選択されています。\r\n")
                               + QStringLiteral(" 多数のオブジェクトを選択した状態でグラフを作成すると、\r\n")
                               + QStringLiteral("著しくパフォーマンスが低下する可能性があります。\r\n")
                               + QStringLiteral(" 選択されたオブジェクトでグラフを作成しますか。");
        if (mdApplication::ShowMessage(prompt, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) != vb::vbYes)
            return;
    }
    // Loading shows the window; it lives on by itself (no owner, no reference kept) and
    // closes itself when its build is cancelled or fails.
    auto *graph = new frmGraph(this);
    graph->Initialize(eType, cMouse);
}
