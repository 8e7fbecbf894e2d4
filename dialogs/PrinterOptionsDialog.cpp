// The printer options dialog, built from the queue's option list.
#include "dialogs/PrinterOptionsDialog.h"

#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "dialogs/SettingButtons.h"
#include "platform/registry/Hive.h"
#include "platform/vb/MsgBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// The dialog's size that shows the whole list above the buttons, kept inside the screen's
// available area: beyond it the list scrolls, and its scroll bar takes room of its own.
QSize fittedSize(const QScrollArea &scroll, const QBoxLayout &layout, const QLayout &buttons, const QRect &area)
{
    const int frame = 2 * scroll.frameWidth();
    const QSize list = scroll.widget()->sizeHint() + QSize(frame, frame);
    const QMargins margins = layout.contentsMargins();
    // The wider of the list and the button row sets the width; the heights add up, with the
    // layout's spacing between them.
    QSize size(std::max(list.width(), buttons.sizeHint().width()) + margins.left() + margins.right(),
               list.height() + layout.spacing() + buttons.sizeHint().height() + margins.top() + margins.bottom());
    // The vertical bar is dealt with first, because its width can push the dialog past the area's
    // width and so call for the horizontal bar as well. A list 900 high in an area of 800 gets
    // wider by one bar and is then cut to 800 high.
    if (size.height() > area.height())
        size.rwidth() += scroll.verticalScrollBar()->sizeHint().width();
    if (size.width() > area.width())
        size.rheight() += scroll.horizontalScrollBar()->sizeHint().height();
    return size.boundedTo(area.size());
}

} // namespace

PrinterOptionsDialog::PrinterOptionsDialog(const QString &printer, QWidget *parent)
    : PrinterOptionsDialog(printer, drawlib::PrinterOptions::Offered(printer), parent)
{
}

PrinterOptionsDialog::PrinterOptionsDialog(const QString &printer, QList<drawlib::PrinterOption> options,
                                           QWidget *parent)
    : QDialog(parent), m_printer(printer), m_options(std::move(options))
{
    setObjectName(QStringLiteral("PrinterOptionsDialog"));
    setWindowTitle(printer + QStringLiteral(" のプロパティ"));
    const QMap<QString, QString> stored = drawlib::PrinterOptions::Stored(printer);

    auto *list = new QWidget;
    auto *form = new QFormLayout(list);
    for (const drawlib::PrinterOption &option : m_options) {
        auto *box = new QComboBox(list);
        box->setObjectName(QStringLiteral("cmbOption_") + option.Keyword);
        // The box shows the text, or the keyword where there is no text, but carries the keyword
        // as its data. Lookup and storing go by that keyword, so the wording has no effect on
        // them.
        for (const drawlib::PrinterOption::Choice &choice : option.Choices)
            box->addItem(choice.Text.isEmpty() ? choice.Keyword : choice.Text, choice.Keyword);
        const int current = box->findData(stored.value(option.Keyword, option.DefaultChoice));
        // A stored choice that the queue no longer offers falls back to the default. If that is
        // not offered either, the index is -1 and the box stays blank.
        box->setCurrentIndex(current >= 0 ? current : box->findData(option.DefaultChoice));
        form->addRow(option.Text + QLatin1Char(':'), box);
        // Appended in the order of m_options, since Command1_Click pairs boxes and options by
        // index.
        m_boxes.append(box);
    }
    if (m_options.isEmpty())
        form->addRow(new QLabel(QStringLiteral("このプリンタには設定できる項目がありません。"), list));
    auto *scroll = new QScrollArea(this);
    // The scroll area takes ownership of the list, which was made without a parent.
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    QHBoxLayout *buttons = SettingButtons(this, [this](int index) { Command1_Click(index); });
    layout->addLayout(buttons);
    // The window frame's size is known once the window exists.
    create();
    // Taking the frame margins off the available area leaves the room for the contents, which is
    // what resize sets. The window handle exists because of the create call above.
    if (const QScreen *screen = this->screen())
        resize(fittedSize(*scroll, *layout, *buttons, screen->availableGeometry() - windowHandle()->frameMargins()));
    mdTips::CenterForm(*this);
}

void PrinterOptionsDialog::Command1_Click(int index)
{
    // Button 0 stores the choices; the other indices close the dialog without storing.
    if (index != 0) {
        reject();
        return;
    }
    QMap<QString, QString> choices;
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        const QString choice = m_boxes[i]->currentData().toString();
        // Defaults are left out, so an option set back to its default drops out of the map. Empty
        // data comes from a box with no current entry.
        if (!choice.isEmpty() && choice != m_options[i].DefaultChoice)
            choices.insert(m_options[i].Keyword, choice);
    }
    if (registry::WriteFailure failure; !drawlib::PrinterOptions::Store(m_printer, choices, &failure)) {
        vb::MsgBox(mdApplication::SettingsNotSavedMessage(failure, QStringLiteral("プリンタの設定を保存することができません。")),
                   vb::vbCritical);
        // Returning without accept keeps the dialog open with its choices, so the user can try
        // again or cancel.
        return;
    }
    accept();
}
