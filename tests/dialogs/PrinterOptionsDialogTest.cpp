// PrinterOptionsDialog's size: every option's caption and values shown whole, the dialog
// inside the screen however many options there are and however long their values.
#include "dialogs/PrinterOptionsDialog.h"
#include "platform/registry/Hive.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/PrintedPdf.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

using drawlib::PrinterOption;
using testsupport::PdfQueue;
using testsupport::pdfQueueAvailable;

namespace {

// Stand-in options, or none for the test queue's own.
struct Case
{
    const char *name;
    std::optional<QList<PrinterOption>> options;
    QStringList cut; // options whose longest value is wider than the screen
};

// An option whose choices have the given captions, the first the default.
PrinterOption option(const QString &keyword, const QStringList &captions)
{
    PrinterOption o{keyword, keyword + QStringLiteral(" の設定"), QStringLiteral("c0"), {}};
    for (qsizetype i = 0; i < captions.size(); ++i)
        o.Choices.append({QStringLiteral("c%1").arg(i), captions[i]});
    return o;
}

// A caption at least width pixels wide in the dialog's font.
QString captionOf(int width)
{
    const QFontMetrics metrics(QApplication::font());
    QString text = QStringLiteral("高品質");
    while (metrics.horizontalAdvance(text) < width)
        text += QStringLiteral(" 両面印刷・長辺綴じ (推奨)");
    return text;
}

// The part of widget between the list viewport's left and right edges (the list scrolls
// down to every row), in the widget's coordinates.
QRect shownPart(const QWidget &widget, const QScrollArea &scroll)
{
    const QRect inViewport(widget.mapTo(scroll.viewport(), QPoint(0, 0)), widget.size());
    const QRect columns(0, inViewport.top(), scroll.viewport()->width(), inViewport.height());
    return inViewport.intersected(columns).translated(-inViewport.topLeft());
}

// The options whose caption or a value is not shown whole: by their keywords.
QStringList cutOptions(const PrinterOptionsDialog &dialog)
{
    const auto *scroll = dialog.findChild<QScrollArea *>();
    QStringList cut;
    for (const QComboBox *box : dialog.findChildren<QComboBox *>()) {
        QStyleOptionComboBox style;
        style.initFrom(box);
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &style, QStyle::SC_ComboBoxEditField, box);
        const int shown = field.intersected(shownPart(*box, *scroll)).width();
        const QString keyword = box->objectName().mid(QStringLiteral("cmbOption_").size());
        for (int i = 0; i < box->count(); ++i) {
            if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > shown) {
                cut.append(keyword);
                break;
            }
        }
    }
    for (const QLabel *label : scroll->widget()->findChildren<QLabel *>())
        if (shownPart(*label, *scroll).width() < label->sizeHint().width())
            cut.append(label->text());
    return cut;
}

} // namespace

TEST(PrinterOptionsDialogTest, ShowsEveryValueWholeInsideTheScreen)
{
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    const QString longer = captionOf(screen.width() / 2);
    QList<PrinterOption> many;
    for (int i = 0; i < 60; ++i)
        many.append(option(QStringLiteral("Option%1").arg(i), {QStringLiteral("既定"), captionOf(screen.width() / 3)}));

    const Case cases[] = {
        {"the test queue", std::nullopt, {}},
        {"long values",
         QList<PrinterOption>{option(QStringLiteral("Quality"), {QStringLiteral("標準"), longer}),
                              option(QStringLiteral("Duplex"), {longer + QStringLiteral("、短辺綴じ")})},
         {}},
        {"more options than the screen holds", many, {}},
        // Such a value cannot be shown whole: the list scrolls to it, and nothing else is cut.
        {"a value wider than the screen",
         QList<PrinterOption>{option(QStringLiteral("Quality"), {QStringLiteral("標準"), longer}),
                              option(QStringLiteral("Banner"), {captionOf(2 * screen.width())})},
         {QStringLiteral("Banner")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.options && !pdfQueueAvailable())
            continue;
        const auto dialog = c.options ? std::make_unique<PrinterOptionsDialog>(PdfQueue, *c.options)
                                      : std::make_unique<PrinterOptionsDialog>(PdfQueue);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QRect frame = dialog->frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << frame.width() << "x" << frame.height();
        EXPECT_EQ(cutOptions(*dialog).join(QLatin1Char(' ')).toStdString(), c.cut.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(dialog->findChild<QScrollArea *>()->horizontalScrollBar()->isVisible(), !c.cut.isEmpty());
    }
}

// Choices that cannot be stored are told as the settings' failures are: what could not be
// saved, the file whose call failed, what failed there and the system's reason; the dialog
// stays open.
TEST(PrinterOptionsDialogTest, AFailedStoreNamesTheFileAndTheReason)
{
    const QString lock = registry::hivePath() + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(lock));
    QStringList messages;
    vb::setMsgBoxHandler([&](const vb::MsgBoxRequest &request) {
        messages.append(request.prompt);
        return vb::vbOK;
    });
    PrinterOptionsDialog dialog(QStringLiteral("Queue"), {option(QStringLiteral("Quality"), {QStringLiteral("標準"),
                                                                                             QStringLiteral("高品質")})});
    dialog.findChild<QComboBox *>(QStringLiteral("cmbOption_Quality"))->setCurrentIndex(1);
    dialog.findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
    vb::setMsgBoxHandler(nullptr);
    QDir().rmdir(lock);
    EXPECT_EQ(messages, QStringList{QStringLiteral("プリンタの設定を保存することができません。\r\n") + lock
                                    + QStringLiteral("\r\n設定ファイルのロックの名前が、フォルダに使われています。\r\n")
                                    + QString::fromLocal8Bit(std::strerror(EISDIR))});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(drawlib::PrinterOptions::Stored(QStringLiteral("Queue")).isEmpty());
}
