// The help documents that ship with the program, read by the help dialog itself from the
// folder the help-folder rule finds beside the built program and beside a program
// installed into a fresh prefix: the help commands find the index, the index lists every
// page by its title, a search for a word of each page's area lists that page, and every
// link of a page leads to a page that ships with it.
#include "core/AppSettings.h"
#include "core/mdTips.h"
#include "help/HelpDocument.h"
#include "help/ListPanel.h"
#include "help/frmKeyword.h"
#include "platform/vb/MsgBox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Every page that ships: its file, its title, and a word of its area that a search must
// find it by.
struct Page
{
    const char *file;
    const char *title;
    const char *word;
};

const Page kPages[] = {
    {"index.htm", "Velorn ヘルプ 目次", "ヘルプドキュメント検索"},
    {"open.htm", "計算結果ファイルを開く・ステップと表示範囲", "ドロップ"},
    {"display.htm", "表示設定と基準ステップ", "ユーザ設定色"},
    {"pick.htm", "節点と要素の選択", "ラバーバンド"},
    {"graph.htm", "時系列図と分布図", "系列表示設定"},
    {"print.htm", "ページ設定と印刷", "マクロ一覧"},
    {"slideshow.htm", "スライドショーと AVI 出力", "インターバル"},
    {"options.htm", "オプション", "実数フォーマット"},
    {"addins.htm", "アドイン", "記述ファイル"},
    {"tools.htm", "外部ツール", "Args"},
    {"files.htm", "設定ファイルとプロパティファイル", "user.reg"},
};

// Words a user looks up beyond each page's area, and the page they must find.
const std::pair<const char *, const char *> kLookups[] = {
    {"ショートカット", "index.htm"},
    {"plate-with-hole.qvd", "index.htm"},
    {"xdg-open", "index.htm"},
};

QString sourceFolder()
{
    return QStringLiteral(VELORN_SOURCE_DIR "/help/documents/");
}

enum class Location { BuildTree, InstalledPrefix };

class ShippedDocumentsTest : public ::testing::TestWithParam<Location>
{
protected:
    void SetUp() override
    {
        vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
            messages.append(request.prompt);
            return vb::vbOK;
        });
        if (GetParam() == Location::BuildTree) {
            helpFolder = mdApplication::HelpFolderFor(QStringLiteral(VELORN_PROGRAM_DIR));
            return;
        }
        prefix.emplace();
        ASSERT_TRUE(prefix->isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VELORN_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(VELORN_BINARY_DIR), QStringLiteral("--prefix"),
                       prefix->path()});
        ASSERT_TRUE(install.waitForFinished(-1));
        ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
        helpFolder = mdApplication::HelpFolderFor(prefix->path() + QStringLiteral("/" VELORN_INSTALL_BINDIR));
    }
    void TearDown() override
    {
        dialog.reset();
        vb::setMsgBoxHandler(nullptr);
    }

    // The help dialog as the help commands open it.
    void open(int32_t style)
    {
        dialog = std::make_unique<frmKeyword>();
        dialog->setHelpDir(helpFolder);
        dialog->setStyle(style);
    }
    // The listed topics: title by file name.
    QMap<QString, QString> topics() const
    {
        const auto *list = dialog->findChild<ListPanel *>(QStringLiteral("lpList"));
        QMap<QString, QString> listed;
        for (int32_t i = 0; i < list->ListCount(); ++i) {
            const QString path = list->ListPrivateData(i);
            EXPECT_TRUE(path.startsWith(helpFolder)) << path.toStdString();
            listed.insert(path.mid(helpFolder.size()), list->ListText(i));
        }
        return listed;
    }

    std::optional<QTemporaryDir> prefix;
    QString helpFolder;
    std::unique_ptr<frmKeyword> dialog;
    QStringList messages;
};

} // namespace

TEST_P(ShippedDocumentsTest, IndexListsEveryPageByItsTitle)
{
    EXPECT_EQ(mdTips::FindIndexDocument(helpFolder), helpFolder + QStringLiteral("index.htm"));
    open(0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u' ').toStdString();
    const QMap<QString, QString> listed = topics();
    for (const Page &page : kPages)
        EXPECT_EQ(listed.value(QString::fromUtf8(page.file)).toStdString(), page.title) << page.file;
    // A page added to the documents needs its row above.
    QStringList rows;
    for (const Page &page : kPages)
        rows.append(QString::fromUtf8(page.file));
    for (const QString &file : QDir(sourceFolder()).entryList({QStringLiteral("*.htm")}, QDir::Files))
        EXPECT_TRUE(rows.contains(file)) << file.toStdString() << " has no row";
}

TEST_P(ShippedDocumentsTest, SearchForAWordOfEachAreaListsItsPage)
{
    open(1);
    auto *word = dialog->findChild<QLineEdit *>(QStringLiteral("txtWord"));
    std::vector<std::pair<const char *, const char *>> searches(std::begin(kLookups), std::end(kLookups));
    for (const Page &page : kPages)
        searches.emplace_back(page.word, page.file);
    for (const auto &[searched, file] : searches) {
        messages.clear();
        word->setText(QString::fromUtf8(searched));
        dialog->DoSearch();
        EXPECT_TRUE(topics().contains(QString::fromUtf8(file)))
            << searched << " does not find " << file << ": " << messages.join(u' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Locations, ShippedDocumentsTest,
                         ::testing::Values(Location::BuildTree, Location::InstalledPrefix),
                         [](const ::testing::TestParamInfo<Location> &location) {
                             return location.param == Location::BuildTree ? "BuildTree" : "InstalledPrefix";
                         });

// Pages link only to pages of their own folder, to places those pages hold, and back to
// the contents; nothing is fetched from elsewhere.
TEST(ShippedDocumentLinks, LeadToShippedPages)
{
    const QRegularExpression reference(QStringLiteral(R"re((href|src)="([^"]*)")re"));
    const QDir folder(sourceFolder());
    for (const QString &file : folder.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
        const QString text = HelpDocument::ReadDocument(folder.filePath(file), folder.path());
        bool linksBack = file == u"index.htm";
        for (const QRegularExpressionMatch &match : reference.globalMatch(text)) {
            const QString link = match.captured(2);
            const QString target = link.section(u'#', 0, 0);
            const QString anchor = link.section(u'#', 1);
            const std::string where = (file + QStringLiteral(": ") + link).toStdString();
            linksBack = linksBack || target == u"index.htm";
            if (match.captured(1) != u"href" || target.contains(u'/') || target.contains(u':')) {
                ADD_FAILURE() << where << " leads outside the help folder";
                continue;
            }
            const QString targetFile = target.isEmpty() ? file : target;
            if (!QFileInfo(folder.filePath(targetFile)).isFile()) {
                ADD_FAILURE() << where << " leads to no page";
                continue;
            }
            if (!anchor.isEmpty()) {
                const QString held = HelpDocument::ReadDocument(folder.filePath(targetFile), folder.path());
                EXPECT_TRUE(held.contains(QStringLiteral("id=\"") + anchor + u'"')) << where << " leads to no place";
            }
        }
        EXPECT_TRUE(linksBack) << file.toStdString() << " has no link back to the contents";
    }
}

// The list shows each page's excerpt under its title: the excerpt names the page once, a
// blank after it, and goes on with the page's opening text (the heading's text stands
// after a line break, so the excerpt leaves it out).
TEST(ShippedDocumentExcerpts, NameThePageOnceThenItsOpeningText)
{
    for (const Page &page : kPages) {
        const QString text = HelpDocument::ReadDocument(sourceFolder() + QString::fromUtf8(page.file), sourceFolder());
        const QString excerpt = HelpDocument::GetExcerpt(text, 128);
        const QString head = QStringLiteral("<抜粋>\r\n") + QString::fromUtf8(page.title) + u' ';
        EXPECT_TRUE(excerpt.startsWith(head)) << page.file << ": " << excerpt.toStdString();
        EXPECT_FALSE(excerpt.contains(QString::fromUtf8(page.title) + QString::fromUtf8(page.title)))
            << page.file << ": " << excerpt.toStdString();
    }
}
