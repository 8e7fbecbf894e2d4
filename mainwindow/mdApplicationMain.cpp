// Start-up and shut-down of the program around its main window.
#include "mainwindow/mdApplicationMain.h"

#include "addins/mdAddIn.h"
#include "core/AppSettings.h"
#include "core/ParallelTasks.h"
#include "core/WorkProgress.h"
#include "core/mdApplication.h"
#include "core/mdApplicationSettings.h"
#include "mainwindow/frmMain.h"
#include "platform/pelsk/pelsklib.h"
#include "platform/vb/MsgBox.h"
#include "platform/vb/Runtime.h"

#include <QApplication>

#include <cstdlib>
#include <exception>
#include <thread>

namespace mdApplication {

namespace {

// The error that made the initialisation fail, for the failure box.
struct InitError
{
    int32_t number = 0;
    QString description;
};
InitError gInitError;

// A termination signal asked the run to end.
bool gEndRequested = false;

// An end through exit() while the main window is still open: Qt's X11 layer ends the
// program so when its display has gone. The window's session is saved as a close saves
// it, unless a close did already. On a thread of its own: the exiting thread's
// thread-local objects are gone by now; and with its parallel work on that thread alone,
// since the helper threads may be gone too.
void saveSessionAtExit()
{
    frmMain *form = gMainForm;
    if (!form)
        return;
    std::thread([form] {
        try {
            // No box can be shown without the display.
            parallel::RunAlone([form] {
                for (const QString &failure : form->saveSession())
                    TellOnStandardError(failure);
            });
        } catch (...) {
            // The program ends either way.
        }
    }).join();
}

} // namespace

bool InitApplication()
{
    gInitError = InitError{};
    try {
        // Loading the geometry library is all this call is for.
        static_cast<void>(pelsk::GetDllVersion());
        std::optional<vb::Error> error;
        if (!mdAddIn::InitAddinManager(&error)) {
            if (error)
                throw *error;
            return false;
        }
        mdAddIn::LoadTools();
        LoadSettings(gSettings);
        return true;
    } catch (const vb::Error &error) {
        gInitError = InitError{error.number(), error.description()};
    } catch (const std::exception &error) {
        gInitError = InitError{0, QString::fromLocal8Bit(error.what())};
    }
    return false;
}

frmMain *GetMainForm()
{
    return gMainForm;
}

void EndBySignal()
{
    gEndRequested = true;
    WorkProgress::ProgramEnding = true;
    QCoreApplication::exit(0);
}

int Main(const QString &strCommandLine, bool bNameUsable)
{
    gMainForm = new frmMain;
    if (!InitApplication()) {
        QString prompt = QStringLiteral("アプリケーションの初期化処理を実行することができません。");
        if (gInitError.number != 0)
            prompt += QStringLiteral("\r\n  Number : ") + QString::number(gInitError.number)
                      + QStringLiteral("\r\n  Description : ") + gInitError.description;
        vb::MsgBox(prompt, vb::vbCritical | vb::vbOKOnly, vb::AppTitle());
        // The window closes without storing anything: the settings were never loaded.
        gMainForm->close();
        delete gMainForm;
        mdAddIn::TermAddinManager();
        return 1;
    }
    if (gSettings.AutoInstall)
        mdAddIn::AutoInstallAddins(mdAddIn::AddinFolder());
    // Registered once the start has made the static objects the save uses: those made
    // after the registration are destroyed before it runs.
    std::atexit(saveSessionAtExit);
    gMainForm->FirstStep(strCommandLine, bNameUsable);
    const bool endedAtStart = gEndRequested;
    int code = 0;
    if (!endedAtStart) {
        gMainForm->show();
        code = QApplication::exec();
    }
    // Ended by a signal with the window still open: it closes as on a normal close (the
    // first close of a slide show only ends the show), and never shows again.
    if (endedAtStart || (gEndRequested && gMainForm->isVisible())) {
        if (!gMainForm->close())
            gMainForm->close();
    }
    delete gMainForm;
    return code;
}

} // namespace mdApplication
