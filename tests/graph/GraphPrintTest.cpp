// A graph printed on one page through the PDF test queue: the drawing rectangle inside
// the margins, orientation, the paint events on the printer, the plot frame where the
// engine drew it, the engine pointed back at the screen, and the failures told apart.
#include "core/AppSettings.h"
#include "graph/GraphExport.h"
#include "graph/clsPlot.h"
#include "platform/drawlib/PrinterPage.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/PrintedPdf.h"

#include <gtest/gtest.h>

#include <QImage>

#include <new>

using namespace testsupport;

namespace {

PageSettings a4Page(int32_t orientation)
{
    PageSettings page;
    page.Printer = PdfQueue;
    page.PaperSize = 9;
    page.Orientation = orientation;
    page.Margin = {200, 200, 200, 200};
    return page;
}

// A graph with a title, two captions and a series; its EndPaint handler writes a word
// where a graph window puts its legend box, and records what it was handed.
class PrintedGraph : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!pdfQueueAvailable())
            GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
        plot.setGraphTitle(QStringLiteral("GRAPHTITLE"));
        plot.setScaleLabel(0, QStringLiteral("BASEAXIS"));
        plot.setScaleLabel(1, QStringLiteral("PLOTAXIS"));
        for (int i = 0; i <= 10; ++i)
            plot.DataAdd(1, float(i), float(i * i));
        plot.SetDrawArea(0, 0, 300, 200);
        plot.sethDrawDC(&screen);
        screen.fill(Qt::white);
        QObject::connect(&plot, &clsPlot::EndPaint, [this](gdi::DeviceContext &dc) {
            ++endPaints;
            dotsPerInch = dc.GetDeviceCaps(gdi::LOGPIXELSX);
            plot.GetDataPlotArea(frame[0], frame[1], frame[2], frame[3]);
            gdi::LogFont font;
            font.height = dotsPerInch / 6;
            font.faceName = QStringLiteral("Liberation Sans");
            dc.SelectObject(gdi::CreateFontIndirect(font));
            dc.SetTextAlign(gdi::TA_TOP | gdi::TA_RIGHT);
            dc.TextOut(frame[0] + frame[2] - 10, frame[1] + 10, QStringLiteral("LEGENDBOX"));
        });
    }

    // Prints the graph and returns the PDF the queue wrote.
    QString print(const PageSettings &page)
    {
        const QString title = uniqueJobTitle(QStringLiteral("graph"));
        EXPECT_EQ(PrintPlotPage(plot, page, title), GraphPrintResult::Printed);
        const QString pdf = waitForPrintedPdf(title);
        EXPECT_FALSE(pdf.isEmpty()) << "no PDF for job " << title.toStdString();
        return pdf;
    }

    clsPlot plot;
    QImage screen{300, 200, QImage::Format_RGB32};
    int endPaints = 0;
    int dotsPerInch = 0;
    int32_t frame[4] = {};
};

} // namespace

TEST(GraphPrintRect, MarginsAreMeasuredFromTheSheetsEdges)
{
    // A4 at 600 dpi with 4 mm unprintable borders: 20 mm margins start 16 mm inside.
    const double perMm = 600 / 25.4;
    const QSize sheet(4961, 7016);
    const int border = int(4 * perMm + 0.5);
    const QRect printable(border, border, sheet.width() - 2 * border, sheet.height() - 2 * border);
    const QRect area = GraphPrintRect(perMm, perMm, printable, sheet, {200, 200, 200, 200});
    EXPECT_NEAR(area.left(), 16 * perMm, 1);
    EXPECT_NEAR(area.top(), 16 * perMm, 1);
    EXPECT_NEAR(area.width(), sheet.width() - 40 * perMm, 1);
    EXPECT_NEAR(area.height(), sheet.height() - 40 * perMm, 1);

    // Unequal borders (30, 50, 70, 50) and margins at one unit per tenth of a millimetre;
    // no border at all.
    const QRect uneven = GraphPrintRect(10, 10, QRect(30, 50, 900, 1300), QSize(1000, 1400), {100, 200, 300, 400});
    EXPECT_EQ(uneven, QRect(100 - 30, 200 - 50, (900 - (300 - 70)) - 70, (1300 - (400 - 50)) - 150));
    EXPECT_EQ(GraphPrintRect(1, 1, QRect(0, 0, 100, 200), QSize(100, 200), {0, 0, 0, 0}), QRect(0, 0, 100, 200));
}

TEST_F(PrintedGraph, PortraitPageHoldsTheGraphInsideTheMargins)
{
    const QImage before = screen.copy();
    const QString pdf = print(a4Page(1));
    ASSERT_FALSE(pdf.isEmpty());

    EXPECT_EQ(endPaints, 1) << "EndPaint is raised with the printer's context";
    EXPECT_EQ(screen, before) << "the screen picture is not drawn";
    EXPECT_EQ(plot.DrawLeft(), 0);
    EXPECT_EQ(plot.DrawWidth(), 300);
    EXPECT_EQ(plot.DrawHeight(), 200);
    EXPECT_EQ(plot.hDrawDC(), &screen);

    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    EXPECT_NEAR(info->width, 595.3, 1.0);
    EXPECT_NEAR(info->height, 841.9, 1.0);

    const double margin = mmToPt(20);
    const auto words = readPdfWords(pdf);
    for (const QString &word : {QStringLiteral("GRAPHTITLE"), QStringLiteral("LEGENDBOX"), QStringLiteral("BASEAXIS")}) {
        const auto box = findPdfWord(words, word);
        ASSERT_TRUE(box) << word.toStdString();
        EXPECT_GT(box->xMax - box->xMin, box->yMax - box->yMin) << word.toStdString() << " runs across";
        EXPECT_GE(box->xMin, margin - 1) << word.toStdString();
        EXPECT_GE(box->yMin, margin - 1) << word.toStdString();
        EXPECT_LE(box->xMax, 595.3 - margin + 1) << word.toStdString();
        EXPECT_LE(box->yMax, 841.9 - margin + 1) << word.toStdString();
    }
    // The title stands at the bottom of the graph, below the data area.
    EXPECT_GT(findPdfWord(words, QStringLiteral("GRAPHTITLE"))->yMin, 841.9 / 2);

    // Everything drawn lies inside the margins, and the white background fills them.
    constexpr int dpi = 100;
    const QImage page = renderPdfPage(pdf, dpi);
    ASSERT_FALSE(page.isNull());
    const double pxPerMm = dpi / 25.4;
    const QRect inside(int(20 * pxPerMm) - 1, int(20 * pxPerMm) - 1, int(170 * pxPerMm) + 3, int(257 * pxPerMm) + 3);
    const QRect ink = inkBox(page);
    EXPECT_TRUE(inside.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                      << ink.height();

    // The frame of the data area where the engine put it: a dark column along its left
    // edge, in a region rendered without smoothing.
    ASSERT_GT(dotsPerInch, 0);
    ASSERT_GT(frame[3], 0);
    const double toPx = double(dpi) / dotsPerInch;
    const QRect printable = drawlib::PrinterPage::create(PdfQueue, 1, 9)->printableRect();
    const int frameX = int((printable.left() + frame[0]) * toPx);
    const int frameTop = int((printable.top() + frame[1]) * toPx) + 2;
    const int frameHeight = int(frame[3] * toPx) - 4;
    const QImage column = renderPdfRegion(pdf, dpi, QRect(frameX - 3, frameTop, 7, frameHeight));
    ASSERT_FALSE(column.isNull());
    bool found = false;
    for (int x = 0; x < column.width() && !found; ++x) {
        int dark = 0;
        for (int y = 0; y < column.height(); ++y)
            dark += qGray(column.pixel(x, y)) < 100;
        found = dark == column.height();
    }
    EXPECT_TRUE(found) << "no frame line near x = " << frameX;
}

TEST_F(PrintedGraph, OrientationOneIsPortraitEveryOtherValueLandscape)
{
    for (const int32_t orientation : {0, 2, 3}) {
        SCOPED_TRACE(orientation);
        const QString pdf = print(a4Page(orientation));
        ASSERT_FALSE(pdf.isEmpty());
        // The queue lays a landscape page onto its portrait sheet: the text runs upward.
        const auto title = findPdfWord(readPdfWords(pdf), QStringLiteral("GRAPHTITLE"));
        ASSERT_TRUE(title);
        EXPECT_GT(title->yMax - title->yMin, title->xMax - title->xMin);
        // The landscape graph is wider than high.
        EXPECT_GT(frame[2], frame[3]);
    }
}

TEST_F(PrintedGraph, MissingPrinterRefusingQueueAndUndrawablePageAreToldApart)
{
    PageSettings page = a4Page(1);
    page.Printer = QStringLiteral("NoSuchPrinter");
    EXPECT_EQ(PrintPlotPage(plot, page, QStringLiteral("x")), GraphPrintResult::PrinterNotOpened);
    EXPECT_EQ(endPaints, 0);

    page.Printer = RejectingQueue;
    EXPECT_EQ(PrintPlotPage(plot, page, QStringLiteral("x")), GraphPrintResult::NotPrinted);
    EXPECT_EQ(plot.DrawWidth(), 300);
    EXPECT_EQ(plot.hDrawDC(), &screen);

    // Running out of memory while the page is drawn cancels the job.
    page.Printer = PdfQueue;
    QObject::connect(&plot, &clsPlot::BeginPaint, [](gdi::DeviceContext &) { throw std::bad_alloc(); });
    EXPECT_EQ(PrintPlotPage(plot, page, uniqueJobTitle(QStringLiteral("graph"))), GraphPrintResult::NotPrinted);
    EXPECT_EQ(plot.DrawWidth(), 300);
    EXPECT_EQ(plot.hDrawDC(), &screen);
}
