// The help index and search dialog "ヘルプドキュメント検索": lists the HTML help documents
// below the help folder by title (index mode, style 0, with type-ahead in the text box) or
// those that hold a word outside their markup (search mode, style 1), and opens the chosen
// one through the desktop.
//
// The caller creates the dialog, sets HelpDir, then the style (index mode builds the list
// at once), runs it modally and destroys it.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <cstdint>

class ListPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmKeyword : public QDialog
{
    Q_OBJECT

public:
    explicit frmKeyword(QWidget *parent = nullptr);
    ~frmKeyword() override;

    // The help folder, ending with "/".
    QString HelpDir() const { return m_helpDir; }
    void setHelpDir(const QString &folder) { m_helpDir = folder; }
    // 0 index mode, 1 search mode; any other value is only kept. (QWidget's setStyle
    // taking a QStyle is not used on this dialog.)
    void setStyle(int32_t style);
    int32_t Style() const { return m_style; }

    // Lists every document with a title (index mode).
    void ShowAllTopics();
    // Lists the documents that hold the text box's word (search mode), with its messages.
    void DoSearch();

    // "ヘルプドキュメントが参照できません。", shown when a topic cannot be opened.
    static QString NoDocumentMessage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ListTopics(const QString &folder);
    void SearchTopics(const QString &word, const QString &folder);
    void Command1_Click(int index);
    void OpenSelectedTopic();
    void lpList_DblClick();
    void lpList_Selected();
    void txtWord_Change();
    void Timer1_Timer();
    void focusWord();
    // Runs work with the wait cursor, once the pending events have shown it.
    template<class Work>
    void withWaitCursor(Work work);

    QString m_helpDir;
    int32_t m_style = 0;
    QLabel *Label1 = nullptr;
    QLineEdit *txtWord = nullptr;
    QPushButton *Command1[2] = {nullptr, nullptr};
    ListPanel *lpList = nullptr;
    QTimer *Timer1 = nullptr;
    QImage m_topicImage; // the "TOPIC" picture every topic shares
    // Re-entrance guards: the text box is being changed by the dialog itself ("NOTMOVE"),
    // and a topic is being selected by the dialog itself ("ON CODE").
    QString m_txtWordTag;
    QString m_lpListTag;
};
