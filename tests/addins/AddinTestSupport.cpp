// The recording module's folders and records, and the add-in fixture.
#include "tests/addins/AddinTestSupport.h"

#include "addins/mdAddIn.h"
#include "platform/vb/MsgBox.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <elf.h>

namespace addinTest {

QByteArray descriptor(const QString &name, const QString &provider, const QString &extra)
{
    QJsonObject object{{QStringLiteral("name"), name},
                       {QStringLiteral("description"), name + QStringLiteral(" の説明")},
                       {QStringLiteral("version"), QStringLiteral("1.2")}};
    if (!provider.isEmpty())
        object.insert(QStringLiteral("provider"), provider);
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    // Compact JSON ends in its closing brace, so inserting at size() - 1 puts the extra members
    // just inside it: {"name":"G"} with "icon": "g.png" becomes {"name":"G","icon": "g.png"}. The
    // text goes in unparsed, and the leading comma is valid because the object always has members.
    if (!extra.isEmpty())
        json.insert(json.size() - 1, "," + extra.toUtf8());
    return json;
}

QString addModule(const QString &folder, const QString &base, const QByteArray &descriptorJson)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(base + QStringLiteral(".so"));
    // QFile::copy does not overwrite, so a module left under this name would make the copy fail.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QStringLiteral(VELORN_RECORDING_MODULE), path));
    if (!descriptorJson.isEmpty())
        testsupport::WriteFileBytes(QDir(folder).filePath(base + QStringLiteral(".addin")), descriptorJson);
    return QFileInfo(path).canonicalFilePath();
}

void makeForeign(const QString &path)
{
    QFile file(path);
    // ReadWrite keeps the rest of the module; WriteOnly alone would truncate it.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // e_type takes the two bytes after e_ident, so e_machine starts at byte 16 + 2 = 18 in 32-bit
    // and 64-bit files alike.
    file.seek(EI_NIDENT + 2); // e_machine
    // Low byte first, as a little-endian ELF file stores the field.
    const char machine[2] = {char(EM_ARM), 0};
    file.write(machine, 2);
}

void setMode(const QString &modulePath, const QString &mode)
{
    testsupport::WriteFileBytes(modulePath + QStringLiteral(".mode"), mode.toUtf8());
}

bool wasLoaded(const QString &modulePath)
{
    return QFileInfo::exists(modulePath + QStringLiteral(".loaded"));
}

QList<QMap<QString, QString>> runsOf(const QString &modulePath)
{
    QList<QMap<QString, QString>> runs;
    const QList<QByteArray> lines = testsupport::FileBytes(modulePath + QStringLiteral(".runs")).split('\n');
    for (const QByteArray &line : lines) {
        // A final newline makes split answer an empty last piece, which is no run.
        if (line.isEmpty())
            continue;
        QMap<QString, QString> run;
        for (const QByteArray &field : line.split(' ')) {
            // Only the first "=" separates, so a=b=c gives the key a and the value b=c.
            const qsizetype eq = field.indexOf('=');
            run.insert(QString::fromLatin1(field.left(eq)), QString::fromLatin1(field.mid(eq + 1)));
        }
        runs.append(run);
    }
    return runs;
}

} // namespace addinTest

void AddinTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The handler captures this fixture, so TearDown has to unset it before the fixture is
    // destroyed.
    vb::setMsgBoxHandler([this](const vb::MsgBoxRequest &request) {
        boxes.append({request.prompt, request.buttons});
        // With answers = {vbNo}, the first box gets No and later ones Yes.
        if (answers.empty())
            return vb::vbYes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    });
    ASSERT_TRUE(mdAddIn::InitAddinManager());
}

void AddinTest::TearDown()
{
    mdAddIn::TermAddinManager();
    vb::setMsgBoxHandler(nullptr);
}

QString AddinTest::addModule(const QString &base, const QString &name, const QString &provider)
{
    return addinTest::addModule(folder(), base, addinTest::descriptor(name, provider));
}
