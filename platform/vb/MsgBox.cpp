// MsgBox over QMessageBox: buttons in the runtime's order with Japanese captions.
#include "platform/vb/MsgBox.h"

#include "platform/vb/Runtime.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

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

int showBox(const MsgBoxRequest &request)
{
    QMessageBox box(iconOf(request.buttons), request.title, request.prompt,
                    QMessageBox::NoButton, QApplication::activeWindow());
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
