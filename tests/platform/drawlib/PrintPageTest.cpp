// Printer pages and printing through a real CUPS queue: paper queries, the printed PDF's
// pages, size, orientation, text positions and content inside the margins, and the
// failures a caller is told about.
#include "platform/drawlib/Document.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/drawlib/clsModel.h"
#include "platform/drawlib/PrinterOptions.h"
#include "platform/vb/Runtime.h"
#include "tests/support/PrintedPdf.h"
#include "tests/support/SilentPrintServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <functional>

using namespace drawlib;
using namespace testsupport;

namespace {

// The bytes run blue, green, red from the top, so this is full blue.
constexpr gdi::COLORREF kBlue = 0xFF0000;

// Fills the print area blue and writes one word at its top-left and one at its
// bottom-right corner.
class PageModel : public clsModel
{
public:
    // Upper-left corner (0, 100), lower-right (100, 0): model y grows upward. A test compares this
    // window with the one the print target reports.
    ViewWindow Bounds() override { return ViewWindow(0, 100, 100, 0); }
    void Painting(PaintTarget &) override {}
    void Printing(PaintTarget &cDoc, int32_t nPages, bool &bHasMorePages) override
    {
        // One entry per call, so the length of the list also tells how often the callback ran.
        pageNumbers.push_back(nPages);
        area = cDoc.Area();
        printing = cDoc.IsPrinting();
        window = cDoc.Window();
        pageWidth = cDoc.hAttribDC().GetDeviceCaps(gdi::HORZRES);
        gdi::DeviceContext &dc = cDoc.hDC();
        // The fill has to come before the text, or it would cover both words.
        dc.FillRect({area.Left(), area.Top(), area.Right(), area.Bottom()}, gdi::CreateSolidBrush(kBlue));
        gdi::LogFont logFont;
        // Six millimetres in the printer's vertical resolution, so the words keep their size on
        // paper: at 600 dpi this is 142 units.
        logFont.height = cDoc.Transformer().MmToDevice(0, 6).y();
        logFont.faceName = QStringLiteral("Liberation Sans");
        dc.SelectObject(gdi::CreateFontIndirect(logFont));
        dc.SetTextColor(0);
        // With this alignment the given point is the top-left corner of the text, so the word
        // starts exactly in the area's corner.
        dc.SetTextAlign(gdi::TA_TOP | gdi::TA_LEFT);
        dc.TextOut(area.Left(), area.Top(), QStringLiteral("TOPLEFT"));
        // Now the point is the text's bottom-right corner, and the word ends in the area's
        // opposite corner.
        dc.SetTextAlign(gdi::TA_BOTTOM | gdi::TA_RIGHT);
        dc.TextOut(area.Right(), area.Bottom(), QStringLiteral("BOTTOMRIGHT"));
        // Asks for more until pagesWanted calls are recorded. With 3, the first call answers true
        // because 1 < 3.
        bHasMorePages = int32_t(pageNumbers.size()) < pagesWanted;
    }
    bool Update() override
    {
        // Only counts; a test checks that printing does not ask for the screen's changes.
        ++updates;
        return false;
    }

    int32_t pagesWanted = 1;
    std::vector<int32_t> pageNumbers;
    Viewport area;
    ViewWindow window;
    bool printing = false;
    int32_t pageWidth = 0;
    int updates = 0;
};

class PrintPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!pdfQueueAvailable())
            GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString()
                         << ": start one with scripts/cups-test-queue.sh start";
        document.setCallback(&model);
    }

    // Prints a page of the PDF queue and returns the PDF the queue wrote.
    QString print(PrinterPage &page, int32_t firstPage = 0)
    {
        // The title is how the finished PDF is found again, so it must be unique and must be set
        // before the page is printed.
        const QString title = uniqueJobTitle(QStringLiteral("drawlib"));
        document.setTitle(title);
        // EXPECT, not ASSERT: gtest's fatal checks return without a value and do not compile in a
        // function that returns a QString. Callers test the returned path for being empty instead.
        EXPECT_TRUE(document.PrintPage(page, firstPage)) << page.ErrorText().toStdString();
        EXPECT_TRUE(page.ErrorText().isEmpty());
        const QString pdf = waitForPrintedPdf(title);
        EXPECT_FALSE(pdf.isEmpty()) << "no PDF for job " << title.toStdString() << " in "
                                    << PrintedPdfFolder.toStdString();
        return pdf;
    }

    PageModel model;
    Document document;
};

struct Margins
{
    double left, top, right, bottom;
};

} // namespace

TEST_F(PrintPageTest, PageOffersThePrintersPapersByWindowsCode)
{
    const QStringList printers = PrinterPage::InstalledPrinters();
    EXPECT_TRUE(printers.contains(PdfQueue) && printers.contains(RejectingQueue));

    const auto page = document.CreatePrinterPage(PdfQueue, 2, 9);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->PrinterName(), PdfQueue);
    EXPECT_EQ(page->PaperSize(), 9);
    EXPECT_EQ(page->Orientation(), 2);
    EXPECT_EQ(page->SizeMm().Width(), 297);
    EXPECT_EQ(page->SizeMm().Height(), 210);
    // Size() is in printer dots, SizeMm() in millimetres. At 600 dpi a width of 297 mm is about
    // 7016 dots, and 7016 * 25.4 / 297 gives 600 back.
    EXPECT_NEAR(page->Size().Width() * 25.4 / 297, page->printer().resolution(), 1.0);

    const PaperList &papers = page->Papers();
    ASSERT_GT(papers.Count(), 2);
    ASSERT_TRUE(papers.ItemByCode(9));
    EXPECT_EQ(papers.ItemByCode(9)->Name(), QStringLiteral("A4"));
    ASSERT_TRUE(papers.ItemByCode(1));
    // Looking each paper up by its own code must give the same name; a second paper under a used
    // code would give the first one's name and fail here.
    for (int32_t i = 0; i < papers.Count(); ++i) {
        EXPECT_GT(papers.Item(i)->Code(), 0);
        EXPECT_EQ(papers.ItemByCode(papers.Item(i)->Code())->Name(), papers.Item(i)->Name()) << "codes are unique";
    }
    // Valid indexes run from 0 to Count() - 1; one past either end gives null.
    EXPECT_FALSE(papers.Item(papers.Count()));
    EXPECT_FALSE(papers.Item(-1));
    EXPECT_FALSE(papers.ItemByCode(0));

    // Code 1 is US Letter, 215.9 x 279.4 mm, which SizeMm reports as the whole numbers 216 x 279.
    page->setPaperSize(1);
    page->setOrientation(1);
    EXPECT_EQ(page->PaperSize(), 1);
    EXPECT_EQ(page->SizeMm().Width(), 216);
    EXPECT_EQ(page->SizeMm().Height(), 279);
    page->setPaperSize(31999); // not offered: the paper stays
    // The setter ignores a value other than 1 or 2 and keeps portrait, whereas CreatePrinterPage
    // turns the same 3 into landscape.
    page->setOrientation(3);
    EXPECT_EQ(page->PaperSize(), 1);
    EXPECT_EQ(page->Orientation(), 1);
}

TEST_F(PrintPageTest, UnknownPrinterOrPaperCode)
{
    // An unknown or empty printer name gives a null page, so callers have to check the result
    // before using it.
    EXPECT_FALSE(document.CreatePrinterPage(QStringLiteral("NoSuchPrinter"), 1, 9));
    EXPECT_FALSE(document.CreatePrinterPage(QString(), 1, 9));
    // A code the printer does not offer gives its default paper (A4 for this queue).
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 31999);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->PaperSize(), 9);
    EXPECT_EQ(page->Orientation(), 1);
}

TEST_F(PrintPageTest, OrientationOneIsPortraitAndEveryOtherValueLandscape)
{
    // Only the first pair spells out its type; the braces after it take the same one. Each pair
    // holds the value asked for and the orientation expected.
    for (const auto &[requested, expected] : {std::pair{1, 1}, {2, 2}, {0, 2}, {3, 2}, {-1, 2}}) {
        const auto page = document.CreatePrinterPage(PdfQueue, requested, 9);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->Orientation(), expected) << requested;
        EXPECT_EQ(page->SizeMm().Width(), expected == 1 ? 210 : 297) << requested;
    }
}

TEST_F(PrintPageTest, PrintsOneA4PageWithTheAreaInsideTheMargins)
{
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 9);
    ASSERT_TRUE(page);
    page->setPageOption(1);
    page->Margins().SetRect(20, 20, 20, 20);
    const QString pdf = print(*page);
    ASSERT_FALSE(pdf.isEmpty());

    // The braces make a list holding the single page number 0, so this also proves that the
    // callback ran once.
    EXPECT_EQ(model.pageNumbers, std::vector<int32_t>{0});
    EXPECT_TRUE(model.printing);
    EXPECT_EQ(model.window, ViewWindow(0, 100, 100, 0));
    EXPECT_EQ(model.updates, 0) << "printing leaves the screen's change flag alone";
    // The width reported to the model lies between the area inside the margins and the full sheet.
    EXPECT_GT(model.pageWidth, model.area.Width());
    EXPECT_LE(model.pageWidth, page->Size().Width());

    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    // PDF sizes are in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.3 and 297 mm gives 841.9.
    EXPECT_NEAR(info->width, 595.3, 1.0);
    EXPECT_NEAR(info->height, 841.9, 1.0);

    const auto words = readPdfWords(pdf);
    const auto topLeft = findPdfWord(words, QStringLiteral("TOPLEFT"));
    const auto bottomRight = findPdfWord(words, QStringLiteral("BOTTOMRIGHT"));
    ASSERT_TRUE(topLeft && bottomRight);
    // Word boxes span the glyphs: a little inside the text cell vertically.
    EXPECT_NEAR(topLeft->xMin, mmToPt(20), 2.0);
    EXPECT_NEAR(topLeft->yMin, mmToPt(20), 4.0);
    // 20 mm are 56.7 points, so the word should end near 538.6.
    EXPECT_NEAR(bottomRight->xMax, 595.3 - mmToPt(20), 2.0);
    EXPECT_NEAR(bottomRight->yMax, 841.9 - mmToPt(20), 4.0);

    // At 50 dpi an A4 page is only about 413 x 585 pixels, which is enough to tell the fill from
    // the margins.
    const QImage image = renderPdfPage(pdf, 50);
    ASSERT_FALSE(image.isNull());
    // Turns millimetres on the page into a pixel of that picture: 105 mm / 25.4 * 50 = 206.7, cut
    // to 206.
    const auto px = [&](double xMm, double yMm) {
        return image.pixelColor(int(xMm / 25.4 * 50), int(yMm / 25.4 * 50));
    };
    // The middle, then points 3 mm inside the left and right edges. All keep clear of the words:
    // 270 mm is just above the 6 mm high word that ends at 277 mm.
    for (const auto &[x, y] : {std::pair{105.0, 150.0}, {23.0, 60.0}, {187.0, 270.0}}) {
        const QColor inside = px(x, y);
        EXPECT_TRUE(inside.blue() > 200 && inside.red() < 60 && inside.green() < 60)
            << "inside at " << x << "," << y << ": " << inside.name().toStdString();
    }
    // One point in each margin: left, top, right and bottom.
    for (const auto &[x, y] : {std::pair{10.0, 150.0}, {105.0, 10.0}, {200.0, 150.0}, {105.0, 287.0}}) {
        EXPECT_EQ(px(x, y), QColor(Qt::white)) << "margin at " << x << "," << y;
    }
}

TEST_F(PrintPageTest, PrintsLandscapeLetterWithUnequalMargins)
{
    const auto page = document.CreatePrinterPage(PdfQueue, 2, 1);
    ASSERT_TRUE(page);
    // Left, top, right, bottom. Four different values, so a swapped or wrongly turned side cannot
    // go unseen.
    const Margins margins{30, 10, 15, 25};
    page->Margins().SetRect(margins.left, margins.top, margins.right, margins.bottom);
    const QString pdf = print(*page);
    ASSERT_FALSE(pdf.isEmpty());

    // The queue lays the landscape page onto its portrait sheet, the page's top towards
    // the sheet's left edge: a landscape point (x, y) lands at (y, 792 - x), and the
    // text runs upward.
    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
    // US Letter upright is 8.5 x 11 inches, hence 612 x 792 points.
    EXPECT_NEAR(info->width, 612, 1.0);
    EXPECT_NEAR(info->height, 792, 1.0);

    const auto words = readPdfWords(pdf);
    const auto topLeft = findPdfWord(words, QStringLiteral("TOPLEFT"));
    const auto bottomRight = findPdfWord(words, QStringLiteral("BOTTOMRIGHT"));
    ASSERT_TRUE(topLeft && bottomRight);
    // A word turned by a quarter has a box much taller than wide.
    EXPECT_GT(topLeft->yMax - topLeft->yMin, 3 * (topLeft->xMax - topLeft->xMin)) << "text runs upward";
    // The word starts 30 mm, or 85 points, from the landscape page's left, which is y = 792 - 85 =
    // 707 on the sheet. As it runs upward, its start is the largest y.
    EXPECT_NEAR(topLeft->yMax, 792 - mmToPt(margins.left), 2.0);
    // The landscape top margin of 10 mm becomes the distance from the sheet's left edge, 28.3
    // points.
    EXPECT_NEAR(topLeft->xMin, mmToPt(margins.top), 4.0);
    // The word's end lies at x = 792 - 42.5 on the landscape page, so its sheet y is the right
    // margin itself, 42.5 points.
    EXPECT_NEAR(bottomRight->yMin, mmToPt(margins.right), 2.0);
    EXPECT_NEAR(bottomRight->xMax, 612 - mmToPt(margins.bottom), 4.0);
}

// The queue calls the paper of code 105 "C3", where Qt's standard size of that code is
// "EnvPRC10": a job must ask for the paper laid out, not fall back to the queue's A4.
TEST_F(PrintPageTest, PrintsOnThePaperOfTheCodeAsTheQueueNamesIt)
{
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 105);
    ASSERT_TRUE(page);
    // A code that is not offered falls back to the default paper, so without this check the sizes
    // below could be measured on A4.
    ASSERT_EQ(page->PaperSize(), 105);
    EXPECT_EQ(page->Papers().ItemByCode(105)->Name(), QStringLiteral("C3"));
    EXPECT_EQ(page->Papers().ItemByCode(1)->Name(), QStringLiteral("US Letter")) << "the standard name first";
    page->Margins().SetRect(20, 20, 20, 20);
    const QString pdf = print(*page);
    ASSERT_FALSE(pdf.isEmpty());
    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    // C3 is 324 x 458 mm, about 918 x 1298 points.
    EXPECT_NEAR(info->width, 918, 1.0);
    EXPECT_NEAR(info->height, 1298, 1.0);
    const auto bottomRight = findPdfWord(readPdfWords(pdf), QStringLiteral("BOTTOMRIGHT"));
    ASSERT_TRUE(bottomRight);
    EXPECT_NEAR(bottomRight->xMax, 918 - mmToPt(20), 2.0);
    EXPECT_NEAR(bottomRight->yMax, 1298 - mmToPt(20), 4.0);
}

TEST_F(PrintPageTest, PapersWithoutAStandardCodeAreLeftOut)
{
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 9);
    ASSERT_TRUE(page);
    // 256 is the code of a user-defined size: it names no paper.
    EXPECT_FALSE(page->Papers().ItemByCode(256));
    // Refused like any code that is not offered: the page stays on A4.
    page->setPaperSize(256);
    EXPECT_EQ(page->PaperSize(), 9);
}

TEST_F(PrintPageTest, PrintsOnePageWhateverTheModelAnswers)
{
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 9);
    ASSERT_TRUE(page);
    // After its first call the model still answers that more pages follow, as 1 < 3, yet one
    // PrintPage call prints one page.
    model.pagesWanted = 3;
    // The first page number reaches the model unchanged.
    const QString pdf = print(*page, 5);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(model.pageNumbers, std::vector<int32_t>{5});
    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
}

TEST_F(PrintPageTest, MarginsWiderThanTheSheetLeaveAnEmptyArea)
{
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 9);
    ASSERT_TRUE(page);
    // 150 + 150 mm exceeds the width of 210 and 200 + 200 the height of 297, so the edges would
    // cross over.
    page->Margins().SetRect(150, 200, 150, 200);
    const Viewport area = page->printArea();
    // The area shrinks to nothing instead of getting a negative extent, and its edges stay on the
    // sheet.
    EXPECT_EQ(area.Width(), 0);
    EXPECT_EQ(area.Height(), 0);
    EXPECT_GE(area.Left(), 0);
    EXPECT_LE(area.Right(), page->Size().Width());
}

// The page goes to the queue without a file of its own: a kill at any point of a print
// leaves nothing behind in the temporary folder.
TEST_F(PrintPageTest, APrintLeavesNoFileInTheTemporaryFolder)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Hidden entries count as well, so a temporary file whose name starts with a dot would be
    // found.
    const auto entries = [&] {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    struct WatchingModel : PageModel
    {
        void Printing(PaintTarget &cDoc, int32_t nPages, bool &bHasMorePages) override
        {
            // The base class paints first; only then is the folder listed, when output for the
            // page has already been produced.
            PageModel::Printing(cDoc, nPages, bHasMorePages);
            whilePainting = watch();
        }
        std::function<QStringList()> watch;
        // Starts with a placeholder entry, so the check for an empty list fails if the page was
        // never painted.
        QStringList whilePainting{QStringLiteral("(not painted)")};
    } watching;
    watching.watch = entries;
    document.setCallback(&watching);
    // The page is made before TMPDIR changes, so the watched folder covers the print alone.
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 9);
    ASSERT_TRUE(page);

    const QByteArray previous = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix, so a temporary file made through it would
    // land in the watched folder.
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
    const QString title = uniqueJobTitle(QStringLiteral("nofile"));
    document.setTitle(title);
    const bool printed = document.PrintPage(*page, 0);
    // Put back straight after the print and before any check, since a failing ASSERT leaves the
    // test at once.
    qputenv("TMPDIR", previous);

    EXPECT_TRUE(printed) << page->ErrorText().toStdString();
    EXPECT_TRUE(watching.whilePainting.isEmpty()) << watching.whilePainting.join(u' ').toStdString();
    EXPECT_TRUE(entries().isEmpty()) << entries().join(u' ').toStdString();
    const QString pdf = waitForPrintedPdf(title);
    ASSERT_FALSE(pdf.isEmpty());
    const auto info = readPdfInfo(pdf);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pages, 1);
}

TEST_F(PrintPageTest, ReportsAQueueThatRefusesTheJob)
{
    // Creation gives null when this queue is not set up, so the test is skipped instead of
    // failing.
    const auto page = document.CreatePrinterPage(RejectingQueue, 1, 9);
    if (!page)
        GTEST_SKIP() << "no printer queue " << RejectingQueue.toStdString();
    EXPECT_FALSE(document.PrintPage(*page, 0));
    EXPECT_TRUE(page->ErrorText().contains(RejectingQueue)) << page->ErrorText().toStdString();
}

TEST_F(PrintPageTest, ReportsADocumentWithoutModel)
{
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 9);
    ASSERT_TRUE(page);
    // The page already exists; only the model is missing when the print starts.
    document.setCallback(nullptr);
    EXPECT_FALSE(document.PrintPage(*page, 0));
    EXPECT_FALSE(page->ErrorText().isEmpty());
    EXPECT_TRUE(model.pageNumbers.empty());
}

TEST(PrinterPage, NoPrintersWithoutAScheduler)
{
    // CUPS takes a server name starting with a slash as the path of a local socket. No socket is
    // there, so connecting fails at once.
    cupsSetServer("/nonexistent/velorn-cups.sock");
    const QStringList printers = PrinterPage::InstalledPrinters();
    const auto page = PrinterPage::create(PdfQueue, 1, 9);
    // Back to the default server before the checks, or later tests in this process would find no
    // printers either.
    cupsSetServer(nullptr);
    EXPECT_TRUE(printers.isEmpty());
    EXPECT_FALSE(page);
}

// A printing system that refuses connections or takes them and never answers: every
// look at the printers gives up after about two seconds and finds none.
TEST(PrinterPage, NoPrintersWhenThePrintingSystemDoesNotAnswer)
{
    for (const auto kind : {SilentPrintServer::Refusing, SilentPrintServer::BlackHole}) {
        const SilentPrintServer silent(kind);
        ASSERT_TRUE(silent.ready());
        QElapsedTimer clock;
        // restart() returns the time since the last start and begins again, so every call below is
        // timed by itself. The limit of 5000 ms leaves slack over the expected two seconds.
        const auto givesUp = [&](const char *what) {
            // Without the bound a black hole holds each of these for minutes.
            EXPECT_LT(clock.restart(), 5000) << what << " " << kind;
        };
        clock.start();
        EXPECT_FALSE(vb::PrintersAnswer()) << kind;
        givesUp("check");
        EXPECT_TRUE(PrinterPage::InstalledPrinters().isEmpty()) << kind;
        givesUp("list");
        EXPECT_TRUE(vb::DefaultPrinterName().isEmpty()) << kind;
        givesUp("default printer");
        EXPECT_FALSE(PrinterPage::create(PdfQueue, 1, 9)) << kind;
        givesUp("page");
        EXPECT_TRUE(PrinterOptions::Offered(PdfQueue).isEmpty()) << kind;
        givesUp("options");
        // The wait cursor shown while waiting is gone again.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << kind;
    }
}

// A page made while the printing system answered is not sent once it stops answering:
// the print fails with a reason instead of waiting for ever.
TEST_F(PrintPageTest, APageForASilentPrintingSystemIsNotSent)
{
    // The page has to be made before the silent server takes over, since with it in place no page
    // can be created.
    const auto page = document.CreatePrinterPage(PdfQueue, 1, 9);
    ASSERT_TRUE(page);
    const SilentPrintServer silent(SilentPrintServer::BlackHole);
    ASSERT_TRUE(silent.ready());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(document.PrintPage(*page, 0));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(page->ErrorText().isEmpty());
}
