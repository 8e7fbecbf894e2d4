// The help index and search dialog, built in code.
#include "help/frmKeyword.h"

#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "help/HelpDocument.h"
#include "help/HelpFolder.h"
#include "help/ListPanel.h"
#include "platform/gdi/Gdi.h"
#include "platform/vb/MsgBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

namespace {

// Captions of button 0 in its two roles.
const QString kShow = QStringLiteral("表示");
// The two captions double as the button's state: Command1_Click compares the button's text with
// kShow to choose between opening a topic and searching, so they must stay different.
const QString kSearch = QStringLiteral("検索");

// Handed to GetExcerpt by both ListTopics and SearchTopics, so a topic gets the same description
// in either mode.
constexpr int kExcerptLimit = 128;

// The "TOPIC" picture: a page with a folded corner and lines of text, on white (the
// list's mask colour, so the highlight shows around it in the selected topic).
QImage topicImage()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(64, 64, 64));
    // This pale yellow is not pure white, and ListPanel::DrawTransparent drops only pixels equal
    // to the mask colour, so the inside of the page stays filled on the highlight.
    painter.setBrush(QColor(255, 255, 224));
    painter.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
    painter.drawLine(10, 1, 10, 4);
    painter.drawLine(10, 4, 13, 4);
    painter.setPen(QColor(0, 0, 160));
    for (int y = 6; y <= 12; y += 2)
        painter.drawLine(5, y, 11, y);
    return image;
}

void showCritical(const QString &text)
{
    mdApplication::ShowMessage(text, vb::vbCritical);
}

} // namespace

// The list stays empty until setStyle(0) or a search fills it. The signals of the text box and the
// list are connected after both are set up, so the setup calls do not reach their handlers.
frmKeyword::frmKeyword(QWidget *parent)
    : QDialog(parent)
    , m_topicImage(topicImage())
{
    setObjectName(QStringLiteral("frmKeyword"));
    setWindowTitle(QStringLiteral("ヘルプドキュメント検索"));

    Label1 = new QLabel(QStringLiteral("ｷｰﾜｰﾄﾞを入力してください(&W):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtWord = new QLineEdit(this);
    txtWord->setObjectName(QStringLiteral("txtWord"));
    txtWord->installEventFilter(this);
    Label1->setBuddy(txtWord);

    lpList = new ListPanel(this);
    lpList->setObjectName(QStringLiteral("lpList"));
    lpList->setSorted(true);
    lpList->setBorderStyle(1);
    lpList->setBackColor(gdi::GetSysColor(gdi::COLOR_WINDOW));
    lpList->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, QFont::Normal));
    // Extent 0 makes the list's IconSize() 16, the size topicImage draws; any other value makes it
    // 32 and would stretch the picture in the selected item.
    lpList->setPictureExtent(0);
    lpList->setMaskColor(0xFFFFFF);

    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(i == 0 ? kShow : QStringLiteral("閉じる"), this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // The index is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[0]->setDefault(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &frmKeyword::Timer1_Timer);

    // A fixed layout, as the dialog was designed.
    Label1->setGeometry(8, 8, 320, 20);
    txtWord->setGeometry(8, 30, 320, 24);
    lpList->setGeometry(8, 62, 320, 310);
    Command1[0]->setGeometry(340, 30, 92, 28);
    Command1[1]->setGeometry(340, 64, 92, 28);
    setFixedSize(440, 380);
    setTabOrder(txtWord, lpList);
    setTabOrder(lpList, Command1[0]);
    setTabOrder(Command1[0], Command1[1]);

    connect(txtWord, &QLineEdit::textChanged, this, &frmKeyword::txtWord_Change);
    connect(lpList, &ListPanel::DblClick, this, &frmKeyword::lpList_DblClick);
    connect(lpList, &ListPanel::Selected, this, &frmKeyword::lpList_Selected);

    mdTips::CenterForm(*this);
    txtWord->setFocus();
}

frmKeyword::~frmKeyword() = default;

template<class Work>
void frmKeyword::withWaitCursor(Work work)
{
    // Qt stacks override cursors, so this call needs its one matching restore after the work.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the cursor show; no input is handled, so no command can start meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    work();
    QGuiApplication::restoreOverrideCursor();
}

QString frmKeyword::NoDocumentMessage()
{
    return QStringLiteral("ヘルプドキュメントが参照できません。");
}

void frmKeyword::setStyle(int32_t style)
{
    // Kept for the handlers, which test only for zero: any other value makes them behave as in
    // search mode.
    m_style = style;
    if (style == 1) {
        Label1->setText(QStringLiteral("検索する語句を入力してください(&W):"));
        Command1[0]->setText(kSearch);
    } else if (style == 0) {
        Label1->setText(QStringLiteral("キーワードを入力してください(&W):"));
        Command1[0]->setText(kShow);
        withWaitCursor([this] { ShowAllTopics(); });
        // Zero covers a folder that is unset or missing as well as one without a titled document.
        if (lpList->ListCount() == 0)
            showCritical(NoDocumentMessage());
        // Nothing is selected yet, so there is nothing to show; lpList_Selected enables the button
        // again.
        Command1[0]->setEnabled(false);
    }
}

void frmKeyword::ShowAllTopics()
{
    if (m_helpDir.isEmpty() || !mdTips::FileExists(m_helpDir))
        return;
    // Disabled, the list neither sorts nor paints at each addition; enabling it again
    // sorts and paints once.
    lpList->setEnabled(false);
    lpList->Clear();
    ListTopics(m_helpDir);
    lpList->setEnabled(true);
}

void frmKeyword::DoSearch()
{
    // A text of blanks only is refused like an empty one. The result becomes a QString within this
    // statement, while the temporary from text() still lives.
    const QString word = HelpDocument::TrimBlanks(txtWord->text()).toString();
    if (word.isEmpty()) {
        showCritical(QStringLiteral("検索する語句を入力してください。"));
        focusWord();
        return;
    }
    if (m_helpDir.isEmpty())
        return;
    if (!mdTips::FileExists(m_helpDir)) {
        showCritical(NoDocumentMessage());
        return;
    }
    lpList->setEnabled(false);
    lpList->Clear();
    SearchTopics(word, m_helpDir);
    lpList->setEnabled(true);
    if (lpList->ListCount() == 0) {
        showCritical(QStringLiteral("指定された語句を含むドキュメントは見つかりませんでした。"));
        focusWord();
    }
}

// Documents without a title are left out. The path is stored with the item, and OpenSelectedTopic
// reads it back through ListPrivateData. The folder is captured by reference, which relies on Walk
// making its calls before it returns.
void frmKeyword::ListTopics(const QString &folder)
{
    HelpFolder::Walk(folder, [this, &folder](const QString &path) {
        const QString text = HelpDocument::ReadDocument(path, folder);
        const QString title = HelpDocument::GetTitle(text);
        if (!title.isEmpty())
            lpList->AddItem(title, HelpDocument::GetExcerpt(text, kExcerptLimit), m_topicImage, path);
    });
}

void frmKeyword::SearchTopics(const QString &word, const QString &folder)
{
    HelpFolder::Walk(folder, [this, &word, &folder](const QString &path) {
        // Each document is read once; most are passed over before they are decoded.
        const QByteArray bytes = HelpDocument::ReadBytes(path, folder);
        // A "no" from this test on the raw bytes is final, so it may err only towards "yes";
        // FileContainsWord then decides on the decoded text.
        if (!HelpDocument::MayContainWord(word, bytes))
            return;
        const QString text = HelpDocument::Decode(bytes);
        if (!HelpDocument::FileContainsWord(word, text))
            return;
        const QString title = HelpDocument::GetTitle(text);
        if (!title.isEmpty())
            lpList->AddItem(title, HelpDocument::GetExcerpt(text, kExcerptLimit), m_topicImage, path);
    });
}

void frmKeyword::Command1_Click(int index)
{
    if (index == 1) {
        reject();
    } else if (Command1[0]->text() == kShow) {
        OpenSelectedTopic();
    } else {
        withWaitCursor([this] { DoSearch(); });
    }
}

void frmKeyword::OpenSelectedTopic()
{
    const QString path = lpList->ListPrivateData(lpList->ListIndex());
    // The desktop is asked only when the file exists; a missing file and a failed launch end in
    // the same message.
    if (mdTips::FileExists(path) && QDesktopServices::openUrl(HelpFolder::DocumentUrl(path)))
        return;
    showCritical(NoDocumentMessage());
}

void frmKeyword::lpList_DblClick()
{
    if (lpList->ListIndex() < 0)
        return;
    // Goes through the button's handler, so the caption decides here too.
    Command1_Click(0);
    // In index mode the dialog closes once the list's own event is over.
    if (m_style == 0)
        Timer1->start();
}

void frmKeyword::Timer1_Timer()
{
    // A QTimer repeats until stopped, so this makes the tick a single one for each double click.
    Timer1->stop();
    reject();
}

void frmKeyword::lpList_Selected()
{
    // Picking a topic in index mode copies its title to the text box. When type-ahead made the
    // selection, m_lpListTag is set and the copy is skipped; otherwise typing "he" would be
    // replaced by the whole title found.
    if (m_style == 0) {
        if (m_lpListTag.isEmpty()) {
            // Makes txtWord_Change return at once, so the copied title does not start a type-ahead
            // that could move the selection to another topic with the same beginning.
            m_txtWordTag = QStringLiteral("NOTMOVE");
            txtWord->setText(lpList->ListText(lpList->ListIndex()));
            m_txtWordTag.clear();
        }
    } else {
        Command1[0]->setText(kShow);
    }
    Command1[0]->setEnabled(true);
}

void frmKeyword::txtWord_Change()
{
    if (!m_txtWordTag.isEmpty())
        return;
    m_txtWordTag = QStringLiteral("NOTMOVE");
    const QString text = txtWord->text();
    const qsizetype n = text.size();
    if (m_style != 0) {
        // Editing the word takes the button back from showing a topic to searching.
        Command1[0]->setText(kSearch);
        Command1[0]->setEnabled(n > 0);
    } else if (n > 0) {
        // Type-ahead: the first title that begins with the text, in any letter case.
        for (int32_t i = 0; i < lpList->ListCount(); ++i) {
            // With "he" typed, n is 2 and "Help index" is compared by its "He", which matches. A
            // title shorter than the text is compared whole and cannot match. Without a match the
            // selection stays as it was.
            if (lpList->ListText(i).left(n).compare(text, Qt::CaseInsensitive) == 0) {
                m_lpListTag = QStringLiteral("ON CODE");
                lpList->setListIndex(i);
                m_lpListTag.clear();
                break;
            }
        }
    }
    m_txtWordTag.clear();
}

void frmKeyword::focusWord()
{
    txtWord->setFocus();
    txtWord->selectAll();
}

bool frmKeyword::eventFilter(QObject *watched, QEvent *event)
{
    // The text box selects its whole text when it gets the focus (after a click has
    // placed the cursor).
    if (watched == txtWord && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtWord, &QLineEdit::selectAll);
    // The event is passed on, not consumed, because the text box still has to handle its own focus
    // change.
    return QDialog::eventFilter(watched, event);
}
