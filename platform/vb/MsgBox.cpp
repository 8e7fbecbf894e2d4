// MsgBox over QMessageBox: buttons in the runtime's order with Japanese captions, and a
// box that always fits on its screen.
#include "platform/vb/MsgBox.h"

#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace vb {

namespace {

std::function<int(const MsgBoxRequest &)> &handler()
{
    static std::function<int(const MsgBoxRequest &)> h;
    return h;
}

struct ButtonDef
{
    const char16_t *caption;
    int answer;
};

std::vector<ButtonDef> buttonsOf(int style)
{
    const ButtonDef ok{u"OK", vbOK}, cancel{u"キャンセル", vbCancel},
        abort{u"中止", vbAbort}, retry{u"再試行", vbRetry}, ignore{u"無視", vbIgnore},
        yes{u"はい", vbYes}, no{u"いいえ", vbNo};
    switch (style & 7) {
    case vbOKCancel: return {ok, cancel};
    case vbAbortRetryIgnore: return {abort, retry, ignore};
    case vbYesNoCancel: return {yes, no, cancel};
    case vbYesNo: return {yes, no};
    case vbRetryCancel: return {retry, cancel};
    default: return {ok};
    }
}

QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The screen a box for parent shows on.
QScreen *screenFor(const QWidget *parent)
{
    QScreen *screen = parent ? parent->screen() : QGuiApplication::screenAt(QCursor::pos());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// What the box takes beside its text (icon, buttons, margins), measured with the text's
// label held larger than all of them; the label's bounds are put back.
QSize sizeBesideText(const QMessageBox &box, QLabel *label)
{
    const QSize minimum = label->minimumSize(), maximum = label->maximumSize();
    const QSize probe(8000, 8000);
    label->setFixedSize(probe);
    const QSize beside = box.layout()->totalMinimumSize() - probe;
    label->setMinimumSize(minimum);
    label->setMaximumSize(maximum);
    return beside.expandedTo(QSize(0, 0));
}

// QMessageBox's own bounds on the width of its text on a screen this wide: it keeps the text
// on one line up to the soft bound and wraps it past that, but only where words may break,
// and never grows past the hard bound.
struct TextWidthBounds
{
    TextWidthBounds(int screenWidth, int besideWidth)
        : soft(std::min(screenWidth / 2, 500) - besideWidth)
        , hard((screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000))
               - besideWidth)
    {
    }
    int soft;
    int hard;
};

// Whether the box's own label shows all of text within textRoom: its lines are as many as
// wrapping at QMessageBox's width makes them, and a word wider than that runs past the
// box's edge (a plain-text label breaks no word).
bool labelFits(const QFontMetrics &metrics, const QString &text, int natural, QSize textRoom,
               TextWidthBounds bounds)
{
    const int widestWord =
        metrics.boundingRect(QRect(0, 0, 1, 1 << 24), Qt::TextWordWrap, text).width();
    if (widestWord > std::min(bounds.hard, textRoom.width()))
        return false;
    const int width = natural <= bounds.soft ? natural : std::max(bounds.soft, widestWord);
    return metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, text).height()
           <= textRoom.height();
}

// Puts a read-only text view of width in the label's place: the text selectable, wrapped at
// that width (a word too long for a line broken in the layout, never in the text) and
// scrolled when it is taller than textRoom.
void showInTextView(QMessageBox &box, QLabel *label, int width, QSize textRoom)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const int index = grid ? grid->indexOf(label) : -1;
    if (index < 0)
        return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);

    auto *view = new QTextEdit(&box);
    view->setObjectName(QStringLiteral("vb_msgbox_text"));
    view->setFrameShape(QFrame::NoFrame);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFocusPolicy(Qt::ClickFocus);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFont(label->font());
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, box.palette().color(QPalette::Window));
    view->setPalette(palette);
    view->document()->setDocumentMargin(0);
    // Line breaks as the label shows them: CR LF and a lone CR are one break each.
    QString text = label->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    view->setPlainText(text);

    // The text's height at width, as the view lays it out (which it does at its own width).
    QTextDocument measure;
    measure.setDefaultFont(view->font());
    measure.setDefaultTextOption(view->document()->defaultTextOption());
    measure.setDocumentMargin(0);
    measure.setPlainText(text);
    measure.setTextWidth(width);
    int height = int(std::ceil(measure.size().height()));
    if (height > textRoom.height()) {
        height = textRoom.height();
        width = std::min(width + view->verticalScrollBar()->sizeHint().width(), textRoom.width());
    }
    view->setFixedSize(width, height);
    label->hide();
    grid->addWidget(view, row, column, rowSpan, columnSpan);
}

// Keeps the box within the available area of its screen (less room for the window's frame):
// a text its label cannot show whole there goes into a text view as wide as the text up to
// the box's soft bound.
void fitOnScreen(QMessageBox &box, const QWidget *parent)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label || !box.layout())
        return;
    const QRect available = screenFor(parent)->availableGeometry();
    const QSize beside = sizeBesideText(box, label);
    const QSize textRoom = (available.size() * 0.9 - beside).expandedTo(QSize(1, 1));
    const TextWidthBounds bounds(available.width(), beside.width());
    const QFontMetrics metrics(label->font());
    const int natural = metrics.boundingRect(QRect(), Qt::TextExpandTabs, label->text()).width();
    if (labelFits(metrics, label->text(), natural, textRoom, bounds))
        return;
    const int width = std::clamp(natural, 1, std::max(1, std::min(bounds.soft, textRoom.width())));
    showInTextView(box, label, width, textRoom);
}

int showBox(const MsgBoxRequest &request)
{
    QWidget *parent = QApplication::activeWindow();
    QMessageBox box(iconOf(request.buttons), request.title, request.prompt,
                    QMessageBox::NoButton, parent);
    // Prompts carry names and texts of files and modules: never read as markup.
    box.setTextFormat(Qt::PlainText);
    const std::vector<ButtonDef> defs = buttonsOf(request.buttons);
    std::vector<std::pair<QPushButton *, int>> buttons;
    for (const ButtonDef &def : defs) {
        // One role for all keeps the buttons in the order given.
        QPushButton *button = box.addButton(QString::fromUtf16(def.caption),
                                            QMessageBox::ActionRole);
        buttons.emplace_back(button, def.answer);
        if (def.answer == vbCancel || defs.size() == 1)
            box.setEscapeButton(button);
    }
    const size_t defaultIndex = size_t((request.buttons & 0x300) >> 8);
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].first);
    fitOnScreen(box, parent);
    box.exec();
    for (const auto &[button, answer] : buttons) {
        if (box.clickedButton() == button)
            return answer;
    }
    return defs.size() == 1 ? vbOK : vbCancel;
}

} // namespace

int MsgBox(const QString &prompt, int buttons, const QString &title)
{
    const MsgBoxRequest request{prompt, buttons, title.isEmpty() ? AppTitle() : title};
    if (handler())
        return handler()(request);
    return showBox(request);
}

void setMsgBoxHandler(std::function<int(const MsgBoxRequest &)> h)
{
    handler() = std::move(h);
}

} // namespace vb
