// The example pick-list module run from Velorn: its CSV file beside the result, written
// through a new temporary file that follows no link and opens nothing already there, with
// the permissions of the file it replaces, and a CSV file it cannot write named in its
// message with the reason, no temporary file left.
#include "tests/addins/AddinTestSupport.h"

#include "addins/mdAddIn.h"
#include "core/clsMouse.h"
#include "model/ResultModel.h"
#include "platform/drawlib/AddinManager.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ResultFileWriter.h"
#include "tests/support/UnwritableFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of the file at path itself (a link's own when it is a link).
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Sets the process's umask for its lifetime.
class UmaskFor
{
public:
    explicit UmaskFor(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskFor() { ::umask(m_old); }
    UmaskFor(const UmaskFor &) = delete;
    UmaskFor &operator=(const UmaskFor &) = delete;

private:
    mode_t m_old;
};

class PickListTest : public AddinTest
{
protected:
    void SetUp() override
    {
        AddinTest::SetUp();
        const QString module = QStringLiteral(VELORN_PICK_LIST_MODULE);
        QDir().mkpath(folder());
        for (const QString &file : {module, module.chopped(3) + QStringLiteral(".addin")})
            ASSERT_TRUE(QFile::copy(file, folder() + QFileInfo(file).fileName()));
        ASSERT_TRUE(gAddinManager->FindModules(folder(), false).Item(1)->Install());

        ResultFileWriter::Result r;
        r.title = QStringLiteral("triangle");
        r.items = {{QStringLiteral("A"), -1, 0}};
        r.nodeCount = 3;
        r.xy = {0, 0, 10, 0, 0, 10};
        r.elements = {{1, 2, 3}};
        r.steps.push_back({0, QString(), {0}, {{1, 2, 3}}});
        results = dir.path() + QStringLiteral("/結果/");
        QDir().mkpath(results);
        path = results + QStringLiteral("plate.qvd");
        ASSERT_TRUE(ResultFileWriter::save(path, ResultFileWriter::build(r)));
        ASSERT_TRUE(mdVelornResultModel::OpenResultFile(path, model));
        ASSERT_TRUE(mdVelornResultModel::LoadStep(0, 0, model, false, -1));
        csv = path + QStringLiteral(".picks.csv");
    }
    void TearDown() override
    {
        mdVelornResultModel::CloseResultFile(model);
        AddinTest::TearDown();
    }

    // Moves the result to the path to (making its folders) and opens it there.
    void moveResult(const QString &to)
    {
        mdVelornResultModel::CloseResultFile(model);
        results = QFileInfo(to).path() + u'/';
        ASSERT_TRUE(QDir().mkpath(results));
        ASSERT_TRUE(QFile::rename(path, to));
        path = to;
        csv = path + QStringLiteral(".picks.csv");
        ASSERT_TRUE(mdVelornResultModel::OpenResultFile(path, model));
        ASSERT_TRUE(mdVelornResultModel::LoadStep(0, 0, model, false, -1));
    }

    // The names in the result's folder other than the result and its CSV file.
    QStringList strayNames() const
    {
        QStringList names = QDir(results).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeOne(QFileInfo(path).fileName());
        names.removeOne(QFileInfo(csv).fileName());
        return names;
    }

    QString results;
    QString path;
    QString csv;
    ResultModel model;
    clsMouse picks;
};

} // namespace

TEST_F(PickListTest, WritesThePickedObjectsBesideTheResult)
{
    picks.Add(2, pickNodes);
    mdAddIn::RunAddin(1, model, picks);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(testsupport::FileBytes(csv), QByteArray("step,item,kind,object\n0,0,1,2\n"));
    EXPECT_EQ(strayNames(), QStringList());
}

// A CSV file's name as long as the folder allows leaves no room for a suffix: the
// temporary file takes a short name of its own.
TEST_F(PickListTest, WritesACsvFileWhoseNameIsAsLongAsANameCanBe)
{
    const long nameMax = ::pathconf(QFile::encodeName(results).constData(), _PC_NAME_MAX);
    ASSERT_GT(nameMax, 20);
    moveResult(results + QString(nameMax - qsizetype(std::strlen(".qvd.picks.csv")), u'p') + QStringLiteral(".qvd"));
    ASSERT_FALSE(HasFatalFailure());

    picks.Add(1, pickNodes);
    picks.Add(3, pickNodes);
    mdAddIn::RunAddin(1, model, picks);
    EXPECT_TRUE(boxes.isEmpty()) << (boxes.isEmpty() ? std::string() : boxes[0].prompt.toStdString());
    EXPECT_EQ(testsupport::FileBytes(csv), QByteArray("step,item,kind,object\n0,0,1,1\n0,0,1,3\n"));
    EXPECT_EQ(strayNames(), QStringList());
}

// The CSV file replaces what stands at its name without following or opening it: a link
// (to a file of other permissions, or to no file) and a FIFO give way to a new regular file
// made from the umask, and what they led to stays as it was.
TEST_F(PickListTest, WhatStandsAtTheCsvFilesNameIsReplacedNeitherFollowedNorOpened)
{
    picks.Add(2, pickNodes);
    const QString outside = dir.path() + QStringLiteral("/outside.txt");
    const QString missing = dir.path() + QStringLiteral("/missing.txt");
    // A reader holds the FIFO open, so that a write into it lands there instead of waiting
    // for ever for a reader.
    int reader = -1;
    const struct
    {
        const char *name;
        std::function<bool()> make;
    } cases[] = {
        {"a link to a file outside the folder", [&] { return QFile::link(outside, csv); }},
        {"a link to a missing file outside the folder", [&] { return QFile::link(missing, csv); }},
        {"a FIFO",
         [&] {
             const QByteArray name = QFile::encodeName(csv);
             return ::mkfifo(name.constData(), 0600) == 0
                    && (reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;
         }},
    };
    const UmaskFor mask(022);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &file : {csv, missing})
            QFile::remove(file);
        testsupport::WriteFileBytes(outside, "outside\n");
        ASSERT_TRUE(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(c.make());

        mdAddIn::RunAddin(1, model, picks);
        EXPECT_TRUE(boxes.isEmpty());
        // Read only when it is a regular file: a FIFO would wait for a writer.
        const bool regular = QFileInfo(csv).isFile() && !QFileInfo(csv).isSymLink();
        EXPECT_TRUE(regular);
        if (regular) {
            EXPECT_EQ(testsupport::FileBytes(csv), QByteArray("step,item,kind,object\n0,0,1,2\n"));
            EXPECT_EQ(modeOf(csv), 0644u);
        }
        EXPECT_EQ(testsupport::FileBytes(outside), QByteArray("outside\n"));
        EXPECT_EQ(modeOf(outside), 0600u);
        EXPECT_FALSE(QFileInfo::exists(missing));
        EXPECT_EQ(strayNames(), QStringList());
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "something was written into the FIFO";
    ::close(reader);
}

// A CSV file that is replaced keeps its permissions, as the program's own files do, whatever
// the umask; a new one is made from the umask.
TEST_F(PickListTest, AReplacedCsvFileKeepsItsPermissions)
{
    picks.Add(2, pickNodes);
    const struct
    {
        std::optional<mode_t> before;
        mode_t umask;
        mode_t after;
    } cases[] = {
        {std::nullopt, 022, 0644}, {std::nullopt, 027, 0640}, {0600, 022, 0600},
        {0640, 022, 0640},         {0604, 022, 0604},         {0666, 077, 0666},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before ? int(*c.before) : -1);
        SCOPED_TRACE(int(c.umask));
        QFile::remove(csv);
        if (c.before) {
            testsupport::WriteFileBytes(csv, "old\n");
            ASSERT_EQ(::chmod(QFile::encodeName(csv).constData(), *c.before), 0);
        }
        {
            const UmaskFor mask(c.umask);
            mdAddIn::RunAddin(1, model, picks);
        }
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(testsupport::FileBytes(csv), QByteArray("step,item,kind,object\n0,0,1,2\n"));
        EXPECT_EQ(modeOf(csv), c.after);
        EXPECT_EQ(strayNames(), QStringList());
    }
}

TEST_F(PickListTest, AFailedWriteNamesTheCsvFileAndLeavesNoTemporaryFile)
{
    // Each case sets up the failure for the length of the run.
    const struct
    {
        const char *name;
        std::function<std::shared_ptr<void>()> fail;
        int error;
    } cases[] = {
        {"an unwritable folder",
         [&] {
             auto folder = std::make_shared<UnwritableFolder>(results);
             EXPECT_TRUE(folder->done());
             return folder;
         },
         // Root is kept out by the folder's immutable flag.
         ::geteuid() == 0 ? EPERM : EACCES},
        {"a folder in the CSV file's name",
         [&] {
             EXPECT_TRUE(QDir().mkdir(csv));
             return std::shared_ptr<void>();
         },
         EISDIR},
        {"a full disk", [] { return std::make_shared<FileSizeLimit>(8); }, EFBIG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        {
            const auto failure = c.fail();
            mdAddIn::RunAddin(1, model, picks);
        }
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].prompt.endsWith(QStringLiteral("ファイルに書き込むことができません。\n") + csv + u'\n'
                                             + QString::fromLocal8Bit(std::strerror(c.error))))
            << boxes[0].prompt.toStdString();
        EXPECT_FALSE(QFileInfo(csv).isFile());
        EXPECT_EQ(strayNames(), QStringList());
        QDir().rmdir(csv);
    }
}

// The host gives a module 1,024 bytes for its message. A path too long for them is shortened
// in its middle, keeping its start and the CSV file's name, so that what failed and the reason
// are always there; folders of Japanese names put every cut among multi-byte characters, and
// no cut falls inside one. The text fills the buffer as far as whole characters go.
TEST_F(PickListTest, AMessageShortensATooLongPathInItsMiddleAndKeepsTheReason)
{
    constexpr qsizetype bufferBytes = 1024;
    const QString what = QStringLiteral("ファイルに書き込むことができません。");
    const QString reason = QString::fromLocal8Bit(std::strerror(EISDIR));
    const QString base = dir.path() + QStringLiteral("/長い/");
    const QString name = QStringLiteral("結果.qvd");
    const qsizetype fixedBytes =
        QFile::encodeName(base + name + QStringLiteral(".picks.csv")).size();
    // CSV paths of these many bytes: the longest whose message fits, the shortest that does
    // not, paths near the buffer's size, and longer ones.
    for (const qsizetype pathBytes :
         {953, 954, 955, 956, 1022, 1023, 1024, 1025, 1100, 1101, 1102, 1400}) {
        SCOPED_TRACE(pathBytes);
        // Folders of 80 three-byte characters, then one of what is left (led by up to two
        // ASCII letters), or up to three ASCII letters before the result's name.
        QString folders;
        qsizetype left = pathBytes - fixedBytes;
        for (; left >= 241; left -= 241)
            folders += QString(80, u'階') + u'/';
        QString lead;
        if (left >= 4)
            folders += QString((left - 1) % 3, u'a') + QString((left - 1) / 3, u'層') + u'/';
        else
            lead = QString(left, u'a');
        moveResult(base + folders + lead + name);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(QFile::encodeName(csv).size(), pathBytes);
        ASSERT_TRUE(QDir().mkdir(csv));

        boxes.clear();
        mdAddIn::RunAddin(1, model, picks);
        ASSERT_EQ(boxes.size(), 1);
        QDir().rmdir(csv);
        const QString prompt = boxes[0].prompt;
        const qsizetype at = prompt.indexOf(QStringLiteral("内容 : "));
        ASSERT_GE(at, 0) << prompt.toStdString();
        const QString text = prompt.mid(at + 5);
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter)) << text.toStdString();
        const QStringList lines = text.split(u'\n');
        ASSERT_EQ(lines.size(), 3) << text.toStdString();
        EXPECT_EQ(lines[0], what);
        EXPECT_EQ(lines[2], reason);
        const qsizetype textBytes = text.toUtf8().size();
        EXPECT_LT(textBytes, bufferBytes);
        if (QFile::encodeName(what + u'\n' + csv + u'\n' + reason).size() < bufferBytes) {
            EXPECT_EQ(lines[1], csv);
            continue;
        }
        // Each of the two cuts gives up at most two bytes of a character.
        EXPECT_GE(textBytes, bufferBytes - 1 - 4);
        const QStringList parts = lines[1].split(QStringLiteral("…"));
        ASSERT_EQ(parts.size(), 2) << lines[1].toStdString();
        EXPECT_FALSE(parts[0].isEmpty());
        EXPECT_TRUE(csv.startsWith(parts[0])) << parts[0].toStdString();
        EXPECT_TRUE(csv.endsWith(parts[1])) << parts[1].toStdString();
        EXPECT_TRUE(parts[1].endsWith(u'/' + QFileInfo(csv).fileName())) << parts[1].toStdString();
    }
}
