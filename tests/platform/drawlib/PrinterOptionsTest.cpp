// Printer options: what the PDF test queue offers, choices kept per printer in the hive,
// and a kept choice reaching the printed job.
#include "platform/drawlib/Document.h"
#include "platform/drawlib/PrinterOptions.h"
#include "platform/drawlib/PrinterPage.h"
#include "platform/drawlib/clsModel.h"
#include "tests/support/PrintedPdf.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace drawlib;
using namespace testsupport;

namespace {

// Draws a single word, because these tests look at the PDF's version and not at its content.
class BlankModel : public clsModel
{
public:
    ViewWindow Bounds() override { return ViewWindow(0, 1, 1, 0); }
    void Painting(PaintTarget &) override {}
    void Printing(PaintTarget &cDoc, int32_t, bool &) override
    {
        cDoc.hDC().TextOut(cDoc.Area().Left(), cDoc.Area().Top(), QStringLiteral("OPTIONS"));
    }
    bool Update() override { return false; }
};

// The result points into the caller's list, so that list must stay alive and unchanged while it is
// used. Null means that no option has this keyword.
const PrinterOption *find(const QList<PrinterOption> &options, const QString &keyword)
{
    const auto it = std::find_if(options.cbegin(), options.cend(),
                                 [&](const PrinterOption &o) { return o.Keyword == keyword; });
    return it == options.cend() ? nullptr : &*it;
}

} // namespace

TEST(PrinterOptions, TheQueueOffersItsDriversOptionsButThePaper)
{
    if (!pdfQueueAvailable())
        GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
    // Kept in a variable because version points into it.
    const QList<PrinterOption> options = PrinterOptions::Offered(PdfQueue);
    const PrinterOption *version = find(options, QStringLiteral("PDFVer"));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->Text, QStringLiteral("PDF version"));
    EXPECT_EQ(version->DefaultChoice, QStringLiteral("1.2"));
    QStringList choices;
    for (const PrinterOption::Choice &choice : version->Choices)
        choices.append(choice.Keyword);
    // The comparison covers the order of the choices as well as their number.
    EXPECT_EQ(choices, (QStringList{"1.1", "1.2", "1.3", "1.4", "1.5"}));
    // The paper keywords are held back, as the paper is chosen on the PrinterPage.
    EXPECT_FALSE(find(options, QStringLiteral("PageSize")));
    EXPECT_FALSE(find(options, QStringLiteral("PageRegion")));
    // An unknown or empty printer name gives an empty list, not an error.
    EXPECT_TRUE(PrinterOptions::Offered(QStringLiteral("NoSuchPrinter")).isEmpty());
    EXPECT_TRUE(PrinterOptions::Offered(QString()).isEmpty());
}

TEST(PrinterOptions, ChoicesAreKeptPerPrinter)
{
    // Nothing may be stored for this name beforehand; the test counts on an empty start.
    EXPECT_TRUE(PrinterOptions::Stored(QStringLiteral("A")).isEmpty());
    const QMap<QString, QString> a{{QStringLiteral("PDFVer"), QStringLiteral("1.4")},
                                   {QStringLiteral("Resolution"), QStringLiteral("600dpi")}};
    ASSERT_TRUE(PrinterOptions::Store(QStringLiteral("A"), a));
    // A name with a slash has to be found again under exactly that name.
    ASSERT_TRUE(PrinterOptions::Store(QStringLiteral("B/copy"), {{QStringLiteral("Label"), QStringLiteral("0")}}));
    EXPECT_EQ(PrinterOptions::Stored(QStringLiteral("A")), a);
    EXPECT_EQ(PrinterOptions::Stored(QStringLiteral("B/copy")).value(QStringLiteral("Label")), QStringLiteral("0"));

    // Store replaces a printer's whole set, so an empty map forgets its choices. B/copy keeps its
    // own.
    ASSERT_TRUE(PrinterOptions::Store(QStringLiteral("A"), {}));
    EXPECT_TRUE(PrinterOptions::Stored(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(PrinterOptions::Stored(QStringLiteral("B/copy")).size(), 1);
}

TEST(PrinterOptions, AKeptChoiceReachesEveryJobOfThatPrinter)
{
    if (!pdfQueueAvailable())
        GTEST_SKIP() << "no printer queue " << PdfQueue.toStdString();
    BlankModel model;
    Document document;
    document.setCallback(&model);
    // Makes a new page for every job, so each print meets the choices stored at that time. A
    // failure returns an empty string, which matches neither expected version.
    const auto printVersion = [&] {
        const auto page = document.CreatePrinterPage(PdfQueue, 1, 9);
        EXPECT_TRUE(page);
        if (!page)
            return QString();
        const QString title = uniqueJobTitle(QStringLiteral("options"));
        document.setTitle(title);
        EXPECT_TRUE(document.PrintPage(*page, 0)) << page->ErrorText().toStdString();
        const auto info = readPdfInfo(waitForPrintedPdf(title));
        return info ? info->version : QString();
    };
    // 1.4 differs from the queue's default of 1.2, so the PDF shows whether the stored choice
    // arrived.
    ASSERT_TRUE(PrinterOptions::Store(PdfQueue, {{QStringLiteral("PDFVer"), QStringLiteral("1.4")}}));
    EXPECT_EQ(printVersion(), QStringLiteral("1.4"));
    // With the choice removed the default returns, and later tests print without a leftover
    // option.
    ASSERT_TRUE(PrinterOptions::Store(PdfQueue, {}));
    EXPECT_EQ(printVersion(), QStringLiteral("1.2"));
}
