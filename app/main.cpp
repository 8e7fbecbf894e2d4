// Velorn's entry point: the application object, the font faces the program names, the
// command line as one result path, and a termination signal taken as closing the window.
#include "core/FontSubstitutions.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/mdApplicationMain.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QStringList>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    // Only an async-signal-safe write here; the close runs in the event loop.
    static_cast<void>(::write(gSignalPipe[0], &byte, 1));
}

// SIGTERM closes the main window through its normal close handling.
void closeOnTerminate(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        static_cast<void>(::read(gSignalPipe[1], &byte, 1));
        // A close during a slide show only ends the show; a termination closes for good.
        if (gMainForm && !gMainForm->close())
            gMainForm->close();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

// Everything after the program name is one path: the arguments joined with single blanks,
// one pair of enclosing double quotes removed.
QString commandLine(const QStringList &arguments)
{
    QString line = arguments.mid(1).join(u' ');
    if (line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"'))
        line = line.mid(1, line.size() - 2);
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    SubstituteFonts();
    closeOnTerminate(app);
    return mdApplication::Main(commandLine(QApplication::arguments()));
}
