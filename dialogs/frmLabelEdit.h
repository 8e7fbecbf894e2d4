// The label editor: the text, the place on the page (eighteen option buttons on a picture
// of the sheet) and the font string of one header or footer label, with the list of
// page-label macros beside it on request. The caller sets the properties, shows it
// modally and reads them back when OkSelect is True.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

class frmLabelEdit : public QDialog
{
    Q_OBJECT

public:
    explicit frmLabelEdit(QWidget *parent = nullptr);

    // True when the dialog was closed with "設定" and a label text.
    bool OkSelect() const { return m_okSelect; }
    void setOkSelect(bool okSelect) { m_okSelect = okSelect; }
    QString FontString() const;
    void setFontString(const QString &font);
    QString LabelString() const;
    void setLabelString(const QString &text);
    // The first checked place, 0 to 17; 0 when none is. Setting a place outside 0 to 17
    // changes nothing.
    int32_t Position() const;
    void setPosition(int32_t position);

    // The macro list as the editor shows it, ending with today's date.
    static QString MacroList();

private:
    QWidget *createSheet();
    void chkMacro_Click();
    void cmdFont_Click();
    void Command1_Click(int index);

    bool m_okSelect = false;
    QLineEdit *txtLabel;
    QLineEdit *txtFont;
    QCheckBox *chkMacro;
    QPlainTextEdit *txtMacro;
    std::array<QRadioButton *, 18> optPosition{};
};
