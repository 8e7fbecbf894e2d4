// Qt's own dialogs, shown as the program shows them, speak Japanese once the application is
// set up as the program sets it up (the test main does).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QTimer>

#include <functional>

namespace {

bool japaneseInstalled()
{
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm"));
}

QStringList texts(const QWidget &dialog)
{
    QStringList out;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        out << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        out << button->text();
    return out;
}

QStringList buttonTexts(const QWidget &dialog)
{
    QStringList out;
    if (const auto *box = dialog.findChild<QDialogButtonBox *>())
        for (const QAbstractButton *button : box->buttons())
            out << button->text();
    return out;
}

// Runs inspect on the modal dialog of type T once it shows, then closes it.
template <typename T>
void onNextModal(const std::function<void(T &)> &inspect)
{
    QTimer::singleShot(0, [inspect] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no dialog shown";
            return;
        }
        inspect(*dialog);
        dialog->reject();
    });
}

TEST(QtDialogs, FileColourAndFontChoosersSpeakJapanese)
{
    if (!japaneseInstalled())
        GTEST_SKIP() << "Qt's Japanese translation (qtbase_ja.qm) is not installed";

    onNextModal<QFileDialog>([](QFileDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("開く"));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("アドレス:"));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"))->text(),
                  QStringLiteral("ファイル名(&N):"));
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("fileTypeLabel"))->text(),
                  QStringLiteral("ファイルの種類:"));
        EXPECT_EQ(buttonTexts(dialog), (QStringList{QStringLiteral("開く(&O)"), QStringLiteral("キャンセル")}));
    });
    QFileDialog::getOpenFileName(nullptr, QString(), QString(), QStringLiteral("すべてのファイル(*.*)"));

    QFileDialog save;
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.show();
    EXPECT_EQ(save.windowTitle(), QStringLiteral("名前を付けて保存"));
    EXPECT_EQ(buttonTexts(save), (QStringList{QStringLiteral("保存(&S)"), QStringLiteral("キャンセル")}));

    onNextModal<QColorDialog>([](QColorDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("色を選択"));
        EXPECT_TRUE(texts(dialog).contains(QStringLiteral("基本カラー(&B)")));
        EXPECT_EQ(buttonTexts(dialog), (QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")}));
    });
    QColorDialog::getColor(Qt::red);

    // Embedded without buttons, as the label font dialog shows it.
    QFontDialog fonts;
    fonts.setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts);
    fonts.show();
    for (const char *text : {"フォント(&F)", "フォントスタイル(&Y)", "サイズ(&S)", "下線(&U)"})
        EXPECT_TRUE(texts(fonts).contains(QString::fromUtf8(text))) << text;
}

} // namespace
