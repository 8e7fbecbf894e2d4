// The signal table of temporary files: a process that a second termination signal ends at
// any moment of a write, with the program's handler, leaves no temporary file behind.
#include "platform/vb/TemporaryFiles.h"
#include "platform/vb/WholeFile.h"

#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int gWriteStopped = -1; // the end of a pipe that tells the write has stopped

// Stops a write past the size limit within the write, its temporary file made and partly
// written, until a termination signal ends the process.
void stopWrite(int)
{
    const char byte = 1;
    static_cast<void>(::write(gWriteStopped, &byte, 1));
    for (;;)
        ::pause();
}

// What the program does on a second termination signal.
void endAtOnce(int)
{
    vb::RemoveTemporaryFiles();
    ::_exit(0);
}

std::vector<std::string> entries(const QString &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(QFile::encodeName(folder).toStdString()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A process ended by a signal in the middle of a write, with the program's handler, leaves
// the folder as it was: the file unchanged and no temporary file, whatever its name.
TEST(TemporaryFiles, ASignalDuringAWriteLeavesNoTemporaryFile)
{
    for (const QString &name : {QStringLiteral("user.reg"), QString(255, u'n')}) {
        SCOPED_TRACE(name.size());
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        testsupport::WriteFileBytes(path, "old");
        testsupport::WriteFileBytes(dir.filePath(QStringLiteral("other")), "other");
        const std::vector<std::string> before = entries(dir.path());

        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            gWriteStopped = ready[1];
            struct sigaction action = {};
            sigemptyset(&action.sa_mask);
            action.sa_handler = stopWrite;
            sigaction(SIGXFSZ, &action, nullptr);
            action.sa_handler = endAtOnce;
            sigaction(SIGTERM, &action, nullptr);
            const rlimit limit{4096, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            vb::WriteWholeFile(path, QByteArray(1 << 16, 'x'));
            ::_exit(1);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(entries(dir.path()).size(), before.size() + 1);
        ASSERT_EQ(::kill(child, SIGTERM), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(entries(dir.path()), before);
        EXPECT_EQ(testsupport::FileBytes(path), QByteArray("old"));
    }
}


namespace {

// The moments of a write when no byte of it runs: the signal that ends the program may
// arrive in each.
enum class Moment
{
    AfterCreation, // the temporary file's creation has just returned
    BeforeRename,  // the rename that would replace the file is about to run
};

// The child: writes path with the program's handler of a second signal (endAtOnce) taken
// by a thread of its own, while the writing thread, traced, stands where the tracer holds it.
[[noreturn]] void writeTraced(const QString &path)
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = endAtOnce;
    sigaction(SIGTERM, &action, nullptr);
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);
    std::thread([term] {
        pthread_sigmask(SIG_UNBLOCK, &term, nullptr);
        for (;;)
            ::pause();
    }).detach();
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        ::_exit(2);
    ::raise(SIGSTOP);
    vb::WriteWholeFile(path, "new");
    ::_exit(1); // the write ran to its end: the tracer never held it
}

// Runs writeTraced(path) in a child, holds its writing thread at moment and sends SIGTERM
// there; answers the child's wait status (exited with 0 when the handler ended it).
int endWriteAt(Moment moment, const QString &path)
{
    const pid_t child = ::fork();
    if (child == 0)
        writeTraced(path);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        return status;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool creating = false;
    int signal = 0; // a signal stopped for, delivered on resuming
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, signal);
        if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
            return status;
        signal = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
        if (signal != 0)
            continue;
        __ptrace_syscall_info info {};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0)
            continue;
        bool hold = false;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            const uint64_t flags = info.entry.args[2];
            creating = info.entry.nr == SYS_openat && (flags & O_CREAT) && (flags & O_EXCL);
            hold = moment == Moment::BeforeRename
                   && (info.entry.nr == SYS_renameat || info.entry.nr == SYS_renameat2);
        } else if (info.op == PTRACE_SYSCALL_INFO_EXIT) {
            hold = moment == Moment::AfterCreation && creating && info.exit.rval >= 0;
            creating = false;
        }
        if (hold) {
            // The writing thread stays where it is; the other thread ends the process.
            ::kill(child, SIGTERM);
            ::waitpid(child, &status, 0);
            return status;
        }
    }
}

} // namespace

// A signal just after the temporary file is made, or just before it is renamed, still finds
// it on the table: the folder is left as it was, for names short and as long as they come.
TEST(TemporaryFiles, ASignalBetweenTheCallsOfAWriteLeavesNoTemporaryFile)
{
    for (const Moment moment : {Moment::AfterCreation, Moment::BeforeRename}) {
        for (const QString &name : {QStringLiteral("user.reg"), QString(255, u'n')}) {
            SCOPED_TRACE(testing::Message() << (moment == Moment::AfterCreation ? "after creation" : "before rename")
                                            << ", " << name.size() << " bytes");
            QTemporaryDir dir;
            const QString path = dir.filePath(name);
            testsupport::WriteFileBytes(path, "old");
            const std::vector<std::string> before = entries(dir.path());

            const int status = endWriteAt(moment, path);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
                GTEST_SKIP() << "this system lets no process trace its child";
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "wait status " << status << " (exit 1: the child's write was never held)";
            EXPECT_EQ(entries(dir.path()), before);
            EXPECT_EQ(testsupport::FileBytes(path), QByteArray("old"));
        }
    }
}

// A name longer than NAME_MAX bytes takes no place on the table, also when it replaces a
// held name: cut to fit, it would name another file, which an end at once would remove. A
// write of such a name fails with ENAMETOOLONG and leaves nothing.
TEST(TemporaryFiles, ANameTooLongForAFolderIsNeverOnTheTable)
{
    QTemporaryDir dir;
    const QByteArray cut(NAME_MAX, 'n');
    testsupport::WriteFileBytes(dir.filePath(QString::fromLatin1(cut)), "another file");
    testsupport::WriteFileBytes(dir.filePath(QStringLiteral("taken")), "another file");
    const std::vector<std::string> before = entries(dir.path());
    const int folder = ::open(QFile::encodeName(dir.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    {
        const vb::TemporaryFileEntry tooLong(folder, cut + 'x');
        vb::TemporaryFileEntry replaced(folder, "taken");
        replaced.setName(cut + 'y');
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            vb::RemoveTemporaryFiles();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(folder);
    EXPECT_EQ(entries(dir.path()), before);

    int error = 0;
    EXPECT_FALSE(vb::WriteWholeFile(dir.filePath(QString::fromLatin1(cut + 'z')), "text", &error));
    EXPECT_EQ(error, ENAMETOOLONG);
    EXPECT_EQ(entries(dir.path()), before);
}
