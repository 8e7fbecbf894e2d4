// The main window's life cycle: the start-up step's messages, window placement and state
// kept through the registry, a close after a failed start that stores nothing, and closes
// beside another instance on the same hive.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/WorkProgress.h"
#include "core/clsRegEdit.h"
#include "core/mdApplicationPropertyFile.h"
#include "core/mdApplicationSettings.h"
#include "platform/avi/AviTypes.h"
#include "platform/bar/ActiveBar.h"
#include "platform/registry/Hive.h"
#include "platform/vb/GivenName.h"
#include "platform/vb/Runtime.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileStamp.h"
#include "tests/support/FileWrites.h"
#include "tests/support/GeometryPrinters.h"
#include "tests/support/StandardErrorCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

const QString kProduct = QStringLiteral("Software\\Project Quarn\\velorn\\1.0");
const QString kCompressor = QStringLiteral("Software\\Project Quarn\\AVI Compressor");

// Writes one value as another instance of the program would.
void setValue(const QString &key, const QString &name, int32_t type, const QVariant &value)
{
    clsRegEdit reg;
    ASSERT_TRUE(reg.OpenRegKey(HKEY_CURRENT_USER, key));
    ASSERT_TRUE(reg.SetRegValue(name, type, value));
    reg.CloseRegKey();
}

QVariant valueOf(const QString &key, const QString &name)
{
    clsRegEdit reg;
    int32_t type = 0;
    QVariant value;
    if (reg.CheckRegKey(HKEY_CURRENT_USER, key) && reg.OpenRegKey(HKEY_CURRENT_USER, key))
        reg.GetRegValue(name, type, value);
    return value;
}

// Drops data on the main window's view, and lets the drop's queued work run.
void dropOn(QWidget *form, const QMimeData &data)
{
    QWidget *view = form->findChild<QWidget *>(QStringLiteral("picScreen"));
    ASSERT_NE(view, nullptr);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
    QCoreApplication::processEvents();
}

void dropOn(QWidget *form, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    dropOn(form, data);
}

// A drop's data as the window system hands it over: the URI list's bytes as the drag
// source sent them. (QMimeData::setData would take the list apart into URLs at once.)
class SentUriList : public QMimeData
{
public:
    explicit SentUriList(const QByteArray &bytes)
        : m_bytes(bytes)
    {
    }
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType) const override
    {
        return mimeType == u"text/uri-list" ? QVariant(m_bytes) : QVariant();
    }

private:
    QByteArray m_bytes;
};

void dropUriList(QWidget *form, const QByteArray &uriList)
{
    dropOn(form, SentUriList(uriList));
}

// Runs events until done() holds. A window manager answers in its own time: a wait that
// never ends is caught by the test's time limit.
template <typename Done>
void waitUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QByteArray hiveBytes()
{
    QFile file(registry::hivePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(MainWindowTest, StartUpStepChecksTheCommandLine)
{
    for (const QString &commandLine : {dir.filePath(QStringLiteral("missing file.qvd")), dir.path()}) {
        messages.clear();
        createForm(commandLine);
        EXPECT_EQ(messages, QStringList{QStringLiteral("無効なパラメータです。\r\n") + commandLine});
        EXPECT_FALSE(form->IsOpen());
        EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(" - (未定義)")));
        form.reset();
    }

    // Empty, with "Restore Last File" on and no recent file: nothing at all.
    form.reset();
    messages.clear();
    form = std::make_unique<RecordingMain>();
    gSettings.RestoreLastFile = true;
    form->FirstStep(QString());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(form->IsOpen());
}

TEST_F(MainWindowTest, WindowPlacementIsStoredAtCloseAndRestoredAtStart)
{
    createForm();
    form->setGeometry(120, 90, 640, 480);
    const QRect placed = form->geometry();
    form->close();
    form.reset();
    AppSettings stored;
    mdApplication::LoadSettings(stored);
    EXPECT_EQ(stored.WindowState, 0);
    EXPECT_GT(stored.WindowPos.Right, 0);

    gSettings = AppSettings{};
    form = std::make_unique<RecordingMain>();
    mdApplication::LoadSettings(gSettings);
    gSettings.RestoreWindowStatus = true;
    form->FirstStep(QString());
    form->show();
    EXPECT_EQ(form->geometry(), placed);
}

// A window closed normal, minimised or maximised stores that state; the next start shows
// it normal at the placement it had, normal again, or maximised: a start always shows a
// window, which without a task bar would else seem not to start. One minimised from
// maximised is stored and comes back maximised, as it would come back from being
// minimised. Also run with the program's windows on an X display, without and with a
// window manager (main_window_start_state_none and _openbox).
TEST_F(MainWindowTest, AStartShowsTheWindowClosedInAnyState)
{
    const Qt::WindowStates maximised = Qt::WindowMaximized;
    const struct
    {
        const char *name;
        std::vector<Qt::WindowStates> closed; // the states it is put in, in turn, before the close
        int32_t stored;
        Qt::WindowState started;
    } cases[] = {
        {"normal", {Qt::WindowNoState}, 0, Qt::WindowNoState},
        {"minimised", {Qt::WindowMinimized}, 1, Qt::WindowNoState},
        {"maximised", {maximised}, 2, Qt::WindowMaximized},
        // Minimised as showMinimized does it: the maximised state stays with it.
        {"minimised from maximised", {maximised, maximised | Qt::WindowMinimized}, 2, Qt::WindowMaximized},
    };
    // Named by tests/help/gtest_under_xvfb.sh; off-screen and without one, a state asked
    // for is taken at once.
    const QByteArray manager = qgetenv("VELORN_TEST_WINDOW_MANAGER");
    const bool managed = !manager.isEmpty() && manager != "none";
    const auto exposed = [this] { return form->windowHandle() && form->windowHandle()->isExposed(); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first start restores a placement stored before it. A window manager places a
        // window as it maps it, before the window is exposed, so the placement read at the
        // exposure is settled. (A window moved once shown can be exposed before the window
        // manager has taken the move, and its placement at the map be read in its stead.)
        QFile::remove(registry::hivePath());
        AppSettings earlier;
        mdApplication::InitAppSettings(earlier);
        earlier.WindowState = 0;
        earlier.WindowPos = {1800, 1350, 9600, 7200}; // 120, 90, 640 x 480 at 96 dpi
        mdApplication::SaveSettings(earlier);
        gSettings = AppSettings{};
        createForm();
        waitUntil(exposed);
        // Where a window manager placed the window, and its frame.
        const QRect placed = form->geometry();
        const QPoint framed = form->pos();
        for (const Qt::WindowStates state : c.closed) {
            form->setWindowState(state);
            // The window manager takes the window off the screen or over all of it.
            if (managed && state.testFlag(Qt::WindowMinimized))
                waitUntil([&] { return !exposed(); });
            else if (managed && state != Qt::WindowNoState)
                waitUntil([&] { return form->geometry() != placed; });
        }
        form->close();
        form.reset();
        AppSettings stored;
        mdApplication::LoadSettings(stored);
        EXPECT_EQ(stored.WindowState, c.stored);

        gSettings = AppSettings{};
        createForm();
        waitUntil(exposed);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowState(), c.started);
        if (c.started == Qt::WindowNoState) {
            EXPECT_EQ(form->geometry(), placed);
            EXPECT_EQ(form->pos(), framed);
        }
        form->close();
        form.reset();
    }
}

TEST_F(MainWindowTest, AClosedWindowAfterAFailedStartStoresNothing)
{
    const QString hive = qEnvironmentVariable("VELORN_REGISTRY");
    // Settings and a recent list stored by an earlier run.
    AppSettings earlier;
    mdApplication::InitAppSettings(earlier);
    earlier.Mesh = false;
    earlier.ScaleMode = 1;
    mdApplication::SaveSettings(earlier);
    const testsupport::FileStamp before = testsupport::FileStampOf(hive);

    // The window is loaded, the initialisation fails, and the window is closed.
    form = std::make_unique<RecordingMain>();
    form->close();
    form.reset();
    EXPECT_EQ(testsupport::FileStampOf(hive), before);
}

// A name whose bytes are no UTF-8 reaches the program with a replacement character in place
// of each such byte, on the command line as in a dropped file's URL (escaped or raw). When
// a file of that decoded name exists, it is not opened all the same: the message names the
// file, no property file is written and the recent list stays as it was.
TEST_F(MainWindowTest, ANameThatIsNoUtf8OpensNoOtherFile)
{
    const QByteArray undecodable = QFile::encodeName(dir.path()) + "/r\xFFsult.qvd";
    ASSERT_EQ(::rename(QFile::encodeName(writeResult(QStringLiteral("valid.qvd"), squareResult())).constData(),
                       undecodable.constData()),
              0);
    const QString decoded = writeResult(QStringLiteral("r\uFFFDsult.qvd"), squareResult());
    const char *argv[] = {"velorn", undecodable.constData()};
    const vb::GivenName commandLine = vb::CommandLine(2, argv);
    ASSERT_EQ(commandLine.text, decoded);
    const QStringList message{QStringLiteral("無効なパラメータです。\r\n") + decoded};

    createForm(commandLine.text, commandLine.usable);
    gSettings.AutoSave = true;
    EXPECT_EQ(messages, message);
    EXPECT_FALSE(form->IsOpen());
    // Dropped with the byte percent-escaped, as the URI list's rule wants it, and raw.
    messages.clear();
    dropOn(form.get(), {QUrl::fromEncoded("file://" + undecodable.toPercentEncoding("/"))});
    EXPECT_EQ(messages, message);
    EXPECT_FALSE(form->IsOpen());
    messages.clear();
    dropUriList(form.get(), "file://" + undecodable + "\r\n");
    EXPECT_EQ(messages, message);
    EXPECT_FALSE(form->IsOpen());
    ASSERT_TRUE(form->close());
    form.reset();

    EXPECT_FALSE(valueOf(kProduct + QStringLiteral("\\Recent Files"), QStringLiteral("1")).isValid());
    // No property file beside either name. Qt cannot name the first file: it is counted and
    // removed by its bytes.
    const std::filesystem::path folder(QFile::encodeName(dir.path()).toStdString());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
    EXPECT_EQ(::unlink(undecodable.constData()), 0);
}

TEST_F(MainWindowTest, ADropOpensTheFirstFileAsACommandLine)
{
    const QString first = writeResult(QStringLiteral("first.qvd"), squareResult());
    const QString second = writeResult(QStringLiteral("second.qvd"), squareResult());
    createForm();
    auto drop = [&](const QStringList &paths) {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        dropOn(form.get(), urls);
    };
    drop({first, second});
    EXPECT_EQ(gResultModel.Path, first);
    EXPECT_TRUE(messages.isEmpty());
    // A name in UTF-8 dropped unescaped, after a comment line and a remote file.
    const QString japanese = writeResult(QStringLiteral("結果.qvd"), squareResult());
    dropUriList(form.get(), "# dragged\r\nhttp://example.com/a.qvd\r\nfile://" + QFile::encodeName(japanese) + "\r\n");
    EXPECT_EQ(gResultModel.Path, japanese);
    EXPECT_TRUE(messages.isEmpty());
    drop({dir.filePath(QStringLiteral("gone.qvd"))});
    EXPECT_EQ(messages, QStringList{QStringLiteral("無効なパラメータです。\r\n") + dir.filePath(QStringLiteral("gone.qvd"))});
}

// A stored placement far off or far larger than the screen (a damaged or hostile hive)
// is restored into the screen's available area, and so stored back at the close.
TEST_F(MainWindowTest, RestoredPlacementIsKeptOnTheScreen)
{
    createForm();
    const QRect area = form->screen()->availableGeometry();
    const gdi::RECT placements[] = {
        {0, 0, INT32_MAX, INT32_MAX},
        {INT32_MIN, INT32_MAX, 9600, 7200},
        {INT32_MAX, INT32_MIN, INT32_MAX, 4500},
        {-1440000, 300, -5, 0},
    };
    for (const gdi::RECT &pos : placements) {
        SCOPED_TRACE(testing::Message() << pos.Left << ", " << pos.Top << ", " << pos.Right << ", " << pos.Bottom);
        form = std::make_unique<RecordingMain>();
        gSettings.RestoreWindowStatus = true;
        gSettings.WindowState = 0;
        gSettings.WindowPos = pos;
        form->FirstStep(QString());
        form->show();
        // The window's own area fits the screen; its frame starts on it.
        EXPECT_LE(form->width(), area.width());
        EXPECT_LE(form->height(), area.height());
        EXPECT_TRUE(area.contains(form->frameGeometry().topLeft()));
        form->close();
        AppSettings stored;
        mdApplication::LoadSettings(stored);
        const int dpiX = form->logicalDpiX();
        const int dpiY = form->logicalDpiY();
        EXPECT_LE(qint64(stored.WindowPos.Right) * dpiX / 1440, area.width());
        EXPECT_LE(qint64(stored.WindowPos.Bottom) * dpiY / 1440, area.height());
    }
}

// Another instance on the same hive switched the tool bar off, opened a file and chose a
// compressor while this window changed none of them: its close keeps all three, on a hive
// that an earlier run filled and on one that held no settings yet. Neither close stores
// the help folder found beside the program.
TEST_F(MainWindowTest, ACloseKeepsWhatAnotherInstanceChanged)
{
    const QString theirs = writeResult(QStringLiteral("theirs.qvd"), squareResult());
    for (const bool earlierRun : {false, true}) {
        SCOPED_TRACE(earlierRun ? "an earlier run stored its settings" : "a new hive");
        QFile::remove(registry::hivePath());
        if (earlierRun) {
            createForm();
            form->close();
            form.reset();
        }
        gSettings = AppSettings{};
        createForm();
        setValue(kProduct + QStringLiteral("\\Settings"), QStringLiteral("Toolbar"), REG_DWORD, 0);
        setValue(kProduct + QStringLiteral("\\Recent Files"), QStringLiteral("1"), REG_SZ, theirs);
        setValue(kCompressor, QStringLiteral("Target"), REG_DWORD, int32_t(avi::HandlerMotionJpeg));
        gSettings.Mesh = false; // this window's own change
        form->close();
        form.reset();
        EXPECT_EQ(valueOf(kProduct + QStringLiteral("\\Settings"), QStringLiteral("Toolbar")).toInt(), 0);
        EXPECT_EQ(valueOf(kProduct + QStringLiteral("\\Settings"), QStringLiteral("Mesh")).toInt(), 0);
        // No "Help" value: its reading is the number 0.
        EXPECT_EQ(valueOf(kProduct + QStringLiteral("\\Settings"), QStringLiteral("Help")).typeId(), QMetaType::Int);
        EXPECT_EQ(valueOf(kProduct + QStringLiteral("\\Recent Files"), QStringLiteral("1")).toString(), theirs);
        EXPECT_EQ(uint32_t(valueOf(kCompressor, QStringLiteral("Target")).toInt()), avi::HandlerMotionJpeg);
    }
}

// A first run writes the hive once, and its close the window's state and place alone. A
// later start that finds everything it would write writes nothing (the file keeps its
// inode and bytes) and parses the hive once, and its close writes nothing either.
TEST_F(MainWindowTest, AStartThatChangesNothingWritesNothingAndParsesTheHiveOnce)
{
    const QString hive = registry::hivePath();
    {
        testsupport::FileWrites writes(hive);
        createForm();
        EXPECT_EQ(writes.count(), 1);
    }
    // The first close of a first start writes the window's state and place, and no other
    // value.
    const QByteArrayList started = hiveBytes().split('\n');
    {
        testsupport::FileWrites writes(hive);
        form->close();
        EXPECT_EQ(writes.count(), 1);
    }
    QByteArrayList changed;
    for (const QByteArray &line : hiveBytes().split('\n'))
        if (line.startsWith('"') && !started.contains(line))
            changed << line.left(line.indexOf('='));
    EXPECT_EQ(changed, (QByteArrayList{"\"Window State\"", "\"Window Pos\""}));
    form.reset();
    gSettings = AppSettings{};
    const testsupport::FileStamp before = testsupport::FileStampOf(hive);
    // The start reads the hive as a process of its own would: this thread last read
    // another one.
    const QByteArray own = qgetenv("VELORN_REGISTRY");
    const QString other = writeBytes(QStringLiteral("other.reg"), "Windows Registry Editor Version 5.00\n");
    qputenv("VELORN_REGISTRY", QFile::encodeName(other));
    ASSERT_TRUE(registry::readHive());
    qputenv("VELORN_REGISTRY", own);
    const quint64 parses = registry::hiveParses();
    testsupport::FileWrites writes(hive);
    createForm();
    EXPECT_EQ(registry::hiveParses() - parses, 1u);
    EXPECT_EQ(writes.count(), 0);
    // A later close with nothing changed writes nothing either.
    form->close();
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(testsupport::FileStampOf(hive), before);
}

// The close writes the settings, the recent list and the compressor choice in one write:
// one that fails leaves the hive as it was, not half-changed. The session is saved once.
TEST_F(MainWindowTest, ACloseWritesTheHiveOnceAndSavesTheSessionOnce)
{
    const QString path = writeResult(QStringLiteral("mine.qvd"), squareResult());
    createForm();
    {
        testsupport::FileWrites writes(registry::hivePath());
        form->OpenResult(path);
        gSettings.Mesh = false;
        form->close();
        EXPECT_EQ(writes.count(), 1);
    }
    form.reset();
    gSettings = AppSettings{};
    createForm();
    gSettings.Mesh = false;
    form->OpenResult(path);
    const QByteArray before = hiveBytes();
    {
        const FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        form->close();
    }
    EXPECT_EQ(hiveBytes(), before);

    // Nothing more is saved after the close, however the program then ends.
    const QString property = mdApplication::PropertyFilePath(path);
    QFile::remove(property);
    form->saveSession();
    EXPECT_FALSE(QFile::exists(property));
}


// A close that cannot write the property file (a folder holds its name) or the settings
// (a folder holds the lock's name) says so, naming the file and the reason in the program's
// words: in a message box, or on standard error when a signal ended the program, whose
// close must not wait; once, and nowhere else.
TEST_F(MainWindowTest, ACloseThatCannotSaveSaysSo)
{
    const struct
    {
        bool property;
        bool settings;
        bool bySignal;
    } cases[] = {
        {true, false, false}, {false, true, false}, {true, true, false}, {true, true, true},
    };
    int run = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.property ? "property file, " : "") << (c.settings ? "settings, " : "")
                                        << (c.bySignal ? "by a signal" : "by the user"));
        const QString path = writeResult(QStringLiteral("r%1.qvd").arg(++run), squareResult(1));
        const QString property = mdApplication::PropertyFilePath(path);
        const QString lock = registry::hivePath() + QStringLiteral(".lock");
        gSettings = AppSettings{};
        createForm();
        form->OpenResult(path);
        gSettings.AutoSave = true;
        gSettings.Mesh = !gSettings.Mesh;
        ASSERT_TRUE(!c.property || QDir().mkdir(property));
        ASSERT_TRUE(!c.settings || QDir().mkdir(lock));
        messages.clear();
        WorkProgress::ProgramEnding = c.bySignal;
        testsupport::StandardErrorCapture standardError;
        form->close();
        WorkProgress::ProgramEnding = false;
        const QString written = QString::fromLocal8Bit(standardError.text());
        const QString told = c.bySignal ? written : messages.join(u'\n');
        EXPECT_TRUE(!c.bySignal || messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(written.count(lock), c.bySignal && c.settings ? 1 : 0) << written.toStdString();
        const QString separator = c.bySignal ? QStringLiteral(" ") : QStringLiteral("\r\n");
        const QString propertyTold = QStringLiteral("描画設定を保存することができません。") + separator + property
                                     + separator + QString::fromLocal8Bit(std::strerror(EISDIR));
        EXPECT_EQ(told.contains(propertyTold), c.property) << told.toStdString();
        const QString settingsTold = QStringLiteral("設定を保存することができません。") + separator + lock + separator
                                     + QStringLiteral("設定ファイルのロックの名前が、フォルダに使われています。");
        EXPECT_EQ(told.contains(settingsTold), c.settings) << told.toStdString();
        form.reset();
        QDir().rmdir(property);
        QDir().rmdir(lock);
    }
}

// A start whose writes of the settings fail (a folder holds the lock's name) says nothing
// itself: the close says it, once, in the program's words, with the file and the system's
// reason, on standard error for a close by a signal and in a message box otherwise.
TEST_F(MainWindowTest, AStartThatCannotSaveLeavesItToTheClose)
{
    const QString lock = registry::hivePath() + QStringLiteral(".lock");
    const QString told = QStringLiteral("設定を保存することができません。%1") + lock
                         + QStringLiteral("%1設定ファイルのロックの名前が、フォルダに使われています。%1")
                         + QString::fromLocal8Bit(std::strerror(EISDIR));
    // The lines written on standard error that name the lock (the window system's own
    // notes aside).
    const auto linesOfTheLock = [&](const QByteArray &written) {
        return QString::fromLocal8Bit(written).split(u'\n').filter(lock);
    };
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "a close by a signal" : "a close by the user");
        gSettings = AppSettings{};
        ASSERT_TRUE(QDir().mkdir(lock));
        messages.clear();
        QStringList written;
        {
            testsupport::StandardErrorCapture standardError;
            createForm();
            written = linesOfTheLock(standardError.text());
        }
        EXPECT_EQ(written, QStringList());
        EXPECT_EQ(messages, QStringList());
        WorkProgress::ProgramEnding = bySignal;
        {
            testsupport::StandardErrorCapture standardError;
            form->close();
            written = linesOfTheLock(standardError.text());
        }
        WorkProgress::ProgramEnding = false;
        form.reset();
        QDir().rmdir(lock);
        if (bySignal) {
            EXPECT_EQ(messages, QStringList());
            EXPECT_EQ(written.join(u'\n').toStdString(),
                      (vb::AppTitle() + QStringLiteral(": ") + told.arg(QStringLiteral(" "))).toStdString());
        } else {
            EXPECT_EQ(written, QStringList());
            EXPECT_EQ(messages, QStringList{told.arg(QStringLiteral("\r\n"))});
        }
    }
}

// Opening another result while the property file of the one shown cannot be written says
// so, and opens the other result.
TEST_F(MainWindowTest, OpeningAnotherResultSaysWhenThePropertyFileCannotBeWritten)
{
    const QString first = writeResult(QStringLiteral("first.qvd"), squareResult(1));
    const QString second = writeResult(QStringLiteral("second.qvd"), squareResult(1));
    createForm();
    form->OpenResult(first);
    gSettings.AutoSave = true;
    ASSERT_TRUE(QDir().mkdir(mdApplication::PropertyFilePath(first)));
    messages.clear();
    form->OpenResult(second);
    EXPECT_EQ(messages, QStringList{QStringLiteral("描画設定を保存することができません。\r\n")
                                    + mdApplication::PropertyFilePath(first) + QStringLiteral("\r\n")
                                    + QString::fromLocal8Bit(std::strerror(EISDIR))});
    EXPECT_EQ(gResultModel.Path, second);
}
