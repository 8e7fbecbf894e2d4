// The graph window's export and printing: the CSV text in a file or on the clipboard, the
// drawing area's picture on the clipboard and the graph on one printed page.
#include "graph/frmGraph.h"

#include "core/AppSettings.h"
#include "core/PictureBox.h"
#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "graph/GraphExport.h"
#include "graph/clsPlot.h"
#include "model/ResultModel.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>

QString frmGraph::GetCsvText(const QString &sep) const
{
    return GraphCsvText(*cPlotter, m_graphType, sep);
}

void frmGraph::SaveCsvFile(const QString &strPath)
{
    SaveGraphCsvFile(strPath, GetCsvText(QStringLiteral(",")));
}

bool frmGraph::ChooseCsvFile(QString &strPath)
{
    mdApplication::ReleaseGraphTopMost(true);
    // Opens in the result file's folder, showing its CSV files; the name is taken as
    // given, without an added extension, and replacing a file is asked first.
    QString folder, baseName, extension;
    mdTips::SplitFileName(gResultModel.Path, 0, folder, baseName, extension);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("CSVファイル(*.csv)"), QStringLiteral("すべてのファイル(*.*)")});
    dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    mdApplication::ReleaseGraphTopMost(false);
    if (chosen)
        strPath = dialog.selectedFiles().constFirst();
    return chosen;
}

void frmGraph::CopyCsvText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(GetCsvText(QStringLiteral("\t")));
}

void frmGraph::CopyPicture()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picScreen->Picture());
}

void frmGraph::PrintGraph()
{
    const PageSettings &page = gSettings.Page;
    // The engine is pointed back at the drawing area afterwards; its picture is not
    // drawn again.
    switch (PrintPlotPage(*cPlotter, page, vb::AppTitle() + u' ' + windowTitle())) {
    case GraphPrintResult::Printed:
        break;
    case GraphPrintResult::PrinterNotOpened:
        mdApplication::ShowMessage(QStringLiteral("プリンタ[") + page.Printer + QStringLiteral("]を開くことができません。"),
                                   vb::vbCritical | vb::vbOKOnly);
        break;
    case GraphPrintResult::NotPrinted:
        mdApplication::ShowMessage(QStringLiteral("プリンタを開くことができません。"), vb::vbCritical | vb::vbOKOnly);
        break;
    }
}
