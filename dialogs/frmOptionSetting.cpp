// The options dialog as a whole: loading, the "全般" page and closing.
#include "dialogs/frmOptionSetting.h"

#include "core/EditBox.h"
#include "core/mdTips.h"
#include "dialogs/FontSettingPage.h"
#include "dialogs/SettingButtons.h"
#include "dialogs/frmSelDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Edits a private copy of the settings. The constructor builds the three pages first, because
// everything after that fills widgets they create, then copies gSettings.Option into m_option and
// shows it. The handlers of the line and font pages and of the number format change m_option at
// once, while the switches and the help folder stay in their controls. Command1_Click(0) gathers
// both into gSettings; any other way out drops them with the dialog.
frmOptionSetting::frmOptionSetting(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptionSetting"));
    setWindowTitle(QStringLiteral("オプション設定"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(createGeneralPage(), QStringLiteral("全般"));
    SSTab1->addTab(createLinePage(), QStringLiteral("ライン"));
    SSTab1->addTab(createFontPage(), QStringLiteral("フォント"));

    // Enter never presses a button of this dialog: no button is a default one.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addLayout(SettingButtons(this, [this](int index) { Command1_Click(index); }, false));

    InitLineTypeList();
    m_option = gSettings.Option;

    // This order is shared with the captions in createGeneralPage and the reads in Command1_Click:
    // Check1[2], for example, is AutoInstall in all three. A new switch has to take the same place
    // in each.
    const bool switches[] = {gSettings.RestoreWindowStatus, gSettings.RestoreLastFile,
                             gSettings.AutoInstall, gSettings.AutoSave};
    for (size_t i = 0; i < Check1.size(); ++i)
        Check1[i]->setChecked(switches[i]);
    txtHelpDir->setText(mdTips::RemoveSeparator(gSettings.Help));

    for (const char *target : {"変位メッシュ", "変位前のメッシュ", "ベクトル", "線要素"})
        cmbLine->addItem(QString::fromUtf8(target));
    // The handler is called by hand and connected afterwards, so filling the list does not run it
    // for each index change. It needs m_option to be loaded already.
    cmbLine->setCurrentIndex(0);
    cmbLine_Click();
    connect(cmbLine, &QComboBox::currentIndexChanged, this, [this] { cmbLine_Click(); });

    cmbFont_Click();
    connect(m_fontPage, &FontSettingPage::TargetChanged, this, [this] { cmbFont_Click(); });

    for (const char *pattern : {"0.0", "0.000", "0.0##", "0.00000", "0.000##", "0.000E-0",
                                "0.0##E-0", "0.00000E-0", "0.000##E-0"})
        cmbRealFormat->addItem(QString::fromUtf8(pattern));
    // Adding the first pattern to the empty list puts "0.0" into the edit field. Clearing the
    // selection and setting the text shows the stored format even when it is not a listed pattern.
    // The signal is connected only after this, otherwise "0.0" would overwrite m_option.RealFormat
    // before it is read.
    cmbRealFormat->setCurrentIndex(-1);
    cmbRealFormat->setEditText(m_option.RealFormat);
    // Typing and picking from the list both change the text.
    connect(cmbRealFormat, &QComboBox::editTextChanged, this, [this] { cmbRealFormat_Change(); });

    SSTab1->setCurrentIndex(0);
    adjustSize();
    mdTips::CenterForm(*this);
}

QWidget *frmOptionSetting::createGeneralPage()
{
    auto *page = new QWidget;
    cmbRealFormat = new QComboBox(page);
    cmbRealFormat->setObjectName(QStringLiteral("cmbRealFormat"));
    cmbRealFormat->setEditable(true);
    EditBox::Install(cmbRealFormat);
    auto *formatLabel = new QLabel(QStringLiteral("実数フォーマット(&R):"), page);
    formatLabel->setBuddy(cmbRealFormat);

    txtHelpDir = new QLineEdit(page);
    txtHelpDir->setObjectName(QStringLiteral("txtHelpDir"));
    EditBox::Install(txtHelpDir);
    auto *helpLabel = new QLabel(QStringLiteral("ヘルプディレクトリ(&H):"), page);
    helpLabel->setBuddy(txtHelpDir);
    auto *cmdHelpDir = new QPushButton(QStringLiteral("..."), page);
    cmdHelpDir->setObjectName(QStringLiteral("cmdHelpDir"));
    // A QPushButton inside a QDialog is auto-default unless told otherwise, and Enter in a text
    // field would then open the folder chooser.
    cmdHelpDir->setAutoDefault(false);
    connect(cmdHelpDir, &QPushButton::clicked, this, [this] { cmdHelpDir_Click(); });

    auto *grid = new QGridLayout(page);
    grid->addWidget(formatLabel, 0, 0);
    grid->addWidget(cmbRealFormat, 0, 1, 1, 2);
    grid->addWidget(helpLabel, 1, 0);
    grid->addWidget(txtHelpDir, 1, 1);
    grid->addWidget(cmdHelpDir, 1, 2);
    const char *const captions[] = {
        "起動時に前回終了時のウィンドウの位置とサイズを復元する。(&W)",
        "起動時に最後に読み込んだファイルを自動的に開く。(&F)",
        "起動時にアドインモジュールのインストールを実行する。(&A)",
        "レイアウトファイルを自動的に保存する。(&L)",
    };
    // The boxes take grid rows 2 to 5; the empty row 6 below them absorbs the spare height.
    for (int i = 0; i < 4; ++i) {
        Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), page);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        grid->addWidget(Check1[size_t(i)], 2 + i, 0, 1, 3);
    }
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void frmOptionSetting::cmbRealFormat_Change()
{
    // Stored as typed: the format is not checked here.
    m_option.RealFormat = cmbRealFormat->currentText();
}

void frmOptionSetting::cmdHelpDir_Click()
{
    // The graph windows are already hidden while this dialog is open: they stay so.
    frmSelDir chooser(this);
    chooser.setPath(txtHelpDir->text());
    chooser.exec();
    if (chooser.OkSelect())
        txtHelpDir->setText(mdTips::RemoveSeparator(chooser.Path()));
}

// Index 0 stores and accepts, any other index rejects. m_option replaces the whole of
// gSettings.Option, so the edits of the line and font pages are stored here too.
void frmOptionSetting::Command1_Click(int index)
{
    m_okSelect = index == 0;
    if (!m_okSelect) {
        reject();
        return;
    }
    gSettings.Option = m_option;
    gSettings.RestoreWindowStatus = Check1[0]->isChecked();
    gSettings.RestoreLastFile = Check1[1]->isChecked();
    gSettings.AutoInstall = Check1[2]->isChecked();
    gSettings.AutoSave = Check1[3]->isChecked();
    // The folder is stored with its closing separator and shown without it, so loading and storing
    // convert in opposite directions.
    gSettings.Help = mdTips::AddSeparator(txtHelpDir->text());
    accept();
}

// A QLabel has no click signal, so the colour field's double click is caught here and does the
// same as the "..." button. Returning true ends the event there; everything else goes on to
// QDialog.
bool frmOptionSetting::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picLineColor && event->type() == QEvent::MouseButtonDblClick) {
        cmdLineColor_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
