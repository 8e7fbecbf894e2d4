// Velorn's entry point: the application object and its setup (font faces, Qt's dialogs in
// Japanese), the command line as one result path, termination signals that end the run, and
// a file-size limit that fails a write instead of ending the program.
#include "core/ApplicationSetup.h"
#include "mainwindow/mdApplicationMain.h"
#include "platform/vb/GivenName.h"
#include "platform/vb/TemporaryFiles.h"

#include <QApplication>
#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};
std::atomic_flag gSignalled; // lock-free, so safe in a signal handler

void onTerminate(int signal)
{
    // A second signal while the first is still being handled ends the program at once,
    // leaving no temporary file of a write the first one's save is making.
    // Two signals may be handled on two threads at the same time: one atomic test and set.
    if (gSignalled.test_and_set()) {
        vb::RemoveTemporaryFiles();
        ::_exit(128 + signal);
    }
    const char byte = 1;
    // Only an async-signal-safe write here; the ending runs in the event loop.
    static_cast<void>(::write(gSignalPipe[0], &byte, 1));
}

// A termination signal (SIGTERM, SIGINT, SIGHUP) ends the run at whatever point it is,
// through the program's own ending.
void endOnTermination(QApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        static_cast<void>(::read(gSignalPipe[1], &byte, 1));
        mdApplication::EndBySignal();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void onFileSizeLimit(int)
{
}

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, which by default ends the
// program; caught and ignored, the write fails with EFBIG instead, and is reported as a
// failed write that leaves its file as it was. A handler, not SIG_IGN: programs started
// from here get the default action back when they are executed.
void failWritesPastSizeLimit()
{
    struct sigaction action = {};
    action.sa_handler = onFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    failWritesPastSizeLimit();
    QApplication app(argc, argv);
    SetUpApplication();
    endOnTermination(app);
    // Taken from the bytes (Qt has removed its own options from argv by now): its
    // arguments text has replacement characters for bytes that are no UTF-8.
    const vb::GivenName line = vb::CommandLine(argc, argv);
    return mdApplication::Main(line.text, line.usable);
}
