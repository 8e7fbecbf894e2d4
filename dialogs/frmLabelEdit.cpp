// The label editor, built in code. Widths follow the form's twips (15 to a pixel).
#include "dialogs/frmLabelEdit.h"

#include "core/EditBox.h"
#include "core/mdEnumelate.h"
#include "core/mdTips.h"
#include "dialogs/FontColorDialog.h"
#include "dialogs/SettingButtons.h"
#include "platform/vb/MsgBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// 4920 / 15 is 328 pixels and 8385 / 15 is 559, which leaves 231 pixels for the macro list and its
// right margin.
constexpr int kNarrowWidth = 4920 / 15; // the label fields only
constexpr int kWideWidth = 8385 / 15;   // with the macro list
constexpr int kSheetWidth = 296;
constexpr int kSheetHeight = 200;
constexpr int kButton = 16;
// The frame rectangle on the sheet.
const QRect kFrame(30, 48, 236, 104);

// The place of option button index on the sheet: ring 0 by the sheet's edge, ring 1 just
// outside the frame, ring 2 just inside it; top or bottom row; left, centre or right.
QPoint optionPlace(int index)
{
    // Indexes count column first, then row, then ring, six to a ring. Index 10 gives ring 1,
    // bottom row, column 1, so the button sits at x = (296 - 16) / 2 = 140 and y = 151 + 4 = 155.
    // The tables have three rings, so the index must lie in 0 to 17.
    const int ring = index / 6, bottom = (index / 3) % 2, column = index % 3;
    const int tops[3] = {4, kFrame.top() - kButton - 4, kFrame.top() + 2};
    // QRect's bottom is the last row inside the rectangle, here 48 + 104 - 1 = 151. A ring 2
    // button at 134 covers rows 134 to 149 and leaves one free row before the frame line, the same
    // gap as at the top.
    const int bottoms[3] = {kSheetHeight - 4 - kButton, kFrame.bottom() + 4, kFrame.bottom() - kButton - 1};
    const int lefts[3] = {4, kFrame.left(), kFrame.left() + 2};
    // The frame's right is 265, so the outer ring button starts at 250 and ends flush with the
    // frame. The inner one starts at 248 and leaves one free column.
    const int rights[3] = {kSheetWidth - 4 - kButton, kFrame.right() - kButton + 1, kFrame.right() - kButton - 1};
    const int x = column == 0 ? lefts[ring] : column == 1 ? (kSheetWidth - kButton) / 2 : rights[ring];
    return QPoint(x, bottom ? bottoms[ring] : tops[ring]);
}

} // namespace

frmLabelEdit::frmLabelEdit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLabelEdit"));
    setWindowTitle(QStringLiteral("ヘッダ・フッタ編集"));

    auto *picControl = new QWidget(this);
    picControl->setObjectName(QStringLiteral("picControl"));
    picControl->setFixedWidth(kNarrowWidth);
    txtLabel = new QLineEdit(picControl);
    txtLabel->setObjectName(QStringLiteral("txtLabel"));
    auto *textLabel = new QLabel(QStringLiteral("テキスト(&X):"), picControl);
    textLabel->setBuddy(txtLabel);
    // The sheet must be created before the position label, since createSheet fills optPosition and
    // the label takes its first button as buddy.
    QWidget *picPaper = createSheet();
    auto *placeLabel = new QLabel(QStringLiteral("位置(&P):"), picControl);
    placeLabel->setBuddy(optPosition[0]);
    txtFont = new QLineEdit(picControl);
    txtFont->setObjectName(QStringLiteral("txtFont"));
    auto *fontLabel = new QLabel(QStringLiteral("フォント(&F):"), picControl);
    fontLabel->setBuddy(txtFont);
    // A push button: Enter on it opens the font dialog rather than pressing "設定".
    auto *cmdFont = new QPushButton(QStringLiteral("..."), picControl);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    chkMacro = new QCheckBox(QStringLiteral("マクロ一覧"), picControl);
    chkMacro->setObjectName(QStringLiteral("chkMacro"));

    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(txtFont, 1);
    fontRow->addWidget(cmdFont);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(chkMacro);
    buttonRow->addLayout(SettingButtons(picControl, [this](int index) { Command1_Click(index); }));
    auto *fields = new QVBoxLayout(picControl);
    fields->addWidget(textLabel);
    fields->addWidget(txtLabel);
    fields->addWidget(placeLabel);
    fields->addWidget(picPaper, 0, Qt::AlignHCenter);
    fields->addWidget(fontLabel);
    fields->addLayout(fontRow);
    fields->addStretch();
    fields->addLayout(buttonRow);

    txtMacro = new QPlainTextEdit(this);
    txtMacro->setObjectName(QStringLiteral("txtMacro"));
    txtMacro->setReadOnly(true);
    txtMacro->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMacro->setFont(QFont(QStringLiteral("ＭＳ ゴシック")));
    txtMacro->setPlainText(MacroList());
    // The macro list lies right of the fields, uncovered only when the form is widened.
    const int height = picControl->sizeHint().height();
    picControl->setGeometry(0, 0, kNarrowWidth, height);
    // The list starts where the fields end, at 328, and is 222 pixels wide. That leaves a margin
    // of 9 at the right of the wide form, as well as at the top and bottom.
    txtMacro->setGeometry(kNarrowWidth, 9, kWideWidth - kNarrowWidth - 9, height - 18);

    EditBox::Install(txtLabel);
    EditBox::Install(txtFont);
    connect(chkMacro, &QCheckBox::toggled, this, &frmLabelEdit::chkMacro_Click);
    connect(cmdFont, &QPushButton::clicked, this, &frmLabelEdit::cmdFont_Click);

    // The fixed narrow size cuts off the macro list and also keeps the user from resizing the
    // dialog to reveal it. It is set before centring, so the dialog is placed by its narrow width.
    setFixedSize(kNarrowWidth, height);
    mdTips::CenterForm(*this);
}

QWidget *frmLabelEdit::createSheet()
{
    auto *picPaper = new QFrame;
    picPaper->setObjectName(QStringLiteral("picPaper"));
    picPaper->setFixedSize(kSheetWidth, kSheetHeight);
    picPaper->setFrameShape(QFrame::Box);
    // A child widget normally lets its parent's background through; without this switch the white
    // palette colour would not be painted.
    picPaper->setAutoFillBackground(true);
    QPalette paper = picPaper->palette();
    paper.setColor(QPalette::Window, Qt::white);
    picPaper->setPalette(paper);
    // The frame is created before the option buttons because later siblings lie on top. Otherwise
    // it could cover the inner ring and take its clicks.
    auto *Shape1 = new QFrame(picPaper);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(kFrame);
    auto *group = new QButtonGroup(picPaper);
    // The loop index is at once the button's place on the sheet, its group id, the source of its
    // tooltip and the value Position returns, so these must stay in the same order.
    for (int i = 0; i < int(optPosition.size()); ++i) {
        auto *option = new QRadioButton(picPaper);
        option->setObjectName(QStringLiteral("optPosition_%1").arg(i));
        option->setToolTip(mdEnumelate::GetPositionName(i));
        option->setAccessibleName(mdEnumelate::GetPositionName(i));
        option->setGeometry(QRect(optionPlace(i), QSize(kButton, kButton)));
        group->addButton(option, i);
        optPosition[size_t(i)] = option;
    }
    return picPaper;
}

QString frmLabelEdit::MacroList()
{
    static const char *const macros[][2] = {
        {"%path%", "パスを含む完全なファイル名"}, {"%file%", "計算結果ファイル名"},
        {"%title%", "解析タイトル"},              {"%step%", "表示ステップ番号"},
        {"%time%", "表示ステップ経過時間"},       {"%desc%", "表示ステップ名称"},
        {"%item%", "コンタアイテム"},             {"%dispx%", "変位Ｘ成分アイテム"},
        {"%dispy%", "変位Ｙ成分アイテム"},        {"%vector%", "ベクトルアイテムセット"},
        {"%vectx%", "ベクトルＸ成分アイテム"},    {"%vecty%", "ベクトルＹ成分アイテム"},
        {"%coord%", "節点総数"},                  {"%elem%", "要素総数"},
        {"%proc%", "ステップ総数"},
    };
    QStringList lines{QStringLiteral("利用可能なマクロ一覧："), QString()};
    // Both texts are passed in a single arg call, which replaces the markers in one pass, so the
    // percent signs within the macro names do no harm.
    for (const auto &macro : macros)
        lines.append(QStringLiteral(" %1   %2").arg(QString::fromUtf8(macro[0]), QString::fromUtf8(macro[1])));
    // The date line is built apart from the table because it includes today's date in the system's
    // long format. The constructor asks for the list once, so an open dialog keeps the date it was
    // built with.
    lines.append(QStringLiteral(" %date%   本日の日付(")
                 + QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat) + QLatin1Char(')'));
    return lines.join(QStringLiteral("\r\n"));
}

QString frmLabelEdit::FontString() const
{
    // The box can be typed into, so this returns whatever text stands there, without parsing it.
    return txtFont->text();
}

void frmLabelEdit::setFontString(const QString &font)
{
    txtFont->setText(font);
}

QString frmLabelEdit::LabelString() const
{
    return txtLabel->text();
}

void frmLabelEdit::setLabelString(const QString &text)
{
    txtLabel->setText(text);
}

int32_t frmLabelEdit::Position() const
{
    // The constructor checks no button, so until a position is set or clicked the result is 0, the
    // same as for the first button.
    for (int i = 0; i < int(optPosition.size()); ++i) {
        if (optPosition[size_t(i)]->isChecked())
            return i;
    }
    return 0;
}

void frmLabelEdit::setPosition(int32_t position)
{
    // A position the sheet does not have leaves the current choice as it was. Checking one button
    // releases the former one, as all belong to one group.
    if (position >= 0 && position < int32_t(optPosition.size()))
        optPosition[size_t(position)]->setChecked(true);
}

void frmLabelEdit::chkMacro_Click()
{
    // Only the width changes, so the macro list is uncovered or hidden while the fields stay where
    // they are.
    setFixedWidth(chkMacro->isChecked() ? kWideWidth : kNarrowWidth);
}

void frmLabelEdit::cmdFont_Click()
{
    int32_t colour = 0;
    // The font text holds both font and colour. They are split here, with the colour returned
    // through the second argument, edited in the dialog and joined again by FontToString. On
    // cancel the text remains exactly as typed.
    const StdFont font = mdTips::ParseFontString(txtFont->text(), colour);
    FontColorDialog dialog(font, colour, this);
    if (dialog.exec() == QDialog::Accepted)
        txtFont->setText(mdTips::FontToString(dialog.SelectedFont(), dialog.Colour()));
}

void frmLabelEdit::Command1_Click(int index)
{
    m_okSelect = index == 0;
    // The text is required only when confirming, so an empty label can still be cancelled. A label
    // of blanks counts as text.
    if (m_okSelect && txtLabel->text().isEmpty()) {
        vb::MsgBox(QStringLiteral("文字列を設定してください。"), vb::vbInformation);
        // The dialog stays open after the message. The flag is taken back so that closing it in
        // another way later does not count as confirmed.
        m_okSelect = false;
        return;
    }
    if (m_okSelect)
        accept();
    else
        reject();
}
