// The print preview: the page of the page settings as the printer will get it, rendered by
// the document through the main window's print callback, with buttons to print it, to
// change the page setup (which renders it anew) and to close. Shown modally by the main
// window; it has no OkSelect.
#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

namespace drawlib {
class Document;
class PrinterPage;
} // namespace drawlib
class PictureBox;
class QLabel;
class QTimer;

class frmPreview : public QDialog
{
    Q_OBJECT

public:
    explicit frmPreview(QWidget *parent = nullptr);
    ~frmPreview() override;

    // The document that makes the pages, renders the preview and prints.
    void setDocPlotter(drawlib::Document *document);
    // Makes the page from gSettings.Page and renders it; nothing without a document, and
    // nothing changes when no page can be made.
    void FirstStep();
    // Takes the main window's state and, when it is normal, its place and size.
    void setMainWindow(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawPreview();
    void picContainer_Resize();
    void Command1_Click(int index);
    void ShowPageLayout();

    QPointer<QWidget> m_mainWindow;
    drawlib::Document *m_document = nullptr;
    std::unique_ptr<drawlib::PrinterPage> cPage;
    QWidget *picTools;
    QLabel *lblPrinter;
    QLabel *lblPaper;
    QWidget *picContainer;
    PictureBox *picScreen;
    QTimer *m_renderTimer; // gathers the resizes of a drag into one render
};
