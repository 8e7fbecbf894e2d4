// The settings dialogs' button row.
#include "dialogs/SettingButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

// Builds the two buttons of a settings dialog and returns their row unparented, so the caller must
// add it to a layout; the buttons themselves belong to parent.
QHBoxLayout *SettingButtons(QWidget *parent, const std::function<void(int index)> &click, bool okIsDefault)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    const char *const captions[] = {"設定", "キャンセル"};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(captions[i]), parent);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        if (okIsDefault)
            button->setDefault(i == 0);
        else
            button->setAutoDefault(false);
        row->addWidget(button);
        // The connection keeps its own copy of click and ends with parent.
        QObject::connect(button, &QPushButton::clicked, parent, [click, i] { click(i); });
    }
    return row;
}
