// Installed add-ins as records in the hive, module files found in a folder, installing.
#include "platform/drawlib/AddinManager.h"

#include "platform/drawlib/ModuleFile.h"
#include "platform/registry/Hive.h"
#include "platform/registry/RegistryKey.h"
#include "platform/vb/Runtime.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace drawlib {

namespace {

// The record of one add-in: its value names.
constexpr const char16_t *kFile = u"File";
constexpr const char16_t *kName = u"Name";
constexpr const char16_t *kDescription = u"Description";
constexpr const char16_t *kProvider = u"Provider";
constexpr const char16_t *kVersion = u"Version";
constexpr const char16_t *kIcon = u"Icon";
constexpr const char16_t *kRecordValues[] = {kFile, kName, kDescription, kProvider, kVersion, kIcon};

QString text(const registry::HiveKey &key, const char16_t *name)
{
    const registry::RegValue *value = key.value(QStringView(name));
    if (!value || (value->type != registry::REG_SZ && value->type != registry::REG_EXPAND_SZ))
        return QString();
    QString s = value->utf16();
    const qsizetype nul = s.indexOf(QChar(0));
    return nul >= 0 ? s.left(nul) : s;
}

// A value of a record that the manager writes itself; anything else in a record was added
// by hand, and is copied aside when the record goes.
bool isRecordValue(const QStringList &below, const QString &name)
{
    return below.isEmpty() && std::ranges::any_of(kRecordValues, [&](const char16_t *own) {
               return name.compare(QStringView(own), Qt::CaseInsensitive) == 0;
           });
}

void setText(registry::HiveKey &key, const char16_t *name, const QString &value)
{
    key.setValue(QString::fromUtf16(name), registry::RegValue::fromString(value));
}

// A record key's name for a new add-in: one above the highest number in use, so the
// hive's order of the keys stays the order of installation.
QString nextRecordName(const registry::HiveKey *records)
{
    int64_t highest = 0;
    if (records) {
        for (const registry::HiveKey *record : records->subKeys())
            highest = std::max<int64_t>(highest, record->name().toLongLong());
    }
    return QString::number(highest + 1);
}

} // namespace

AddinManager::AddinManager()
    : m_addins(*this)
{
}

AddinManager::~AddinManager() = default;

void AddinManager::Initialize(const QString &appTitle)
{
    if (appTitle.isEmpty() || appTitle.contains(u'\\') || appTitle.contains(u'\n')
        || appTitle.contains(u'\r'))
        throw vb::Error(5, QStringLiteral("プロシージャの呼び出し、または引数が不正です。"));
    m_recordsKey = QStringLiteral("Software\\Project Quarn\\Quarndplot\\Add-ins\\") + appTitle;
    m_addins.m_items.clear();
    Refresh();
}

void AddinManager::Terminate()
{
    if (IsRunning())
        return;
    m_addins.m_items.clear();
    m_recordsKey.clear();
}

void AddinManager::Refresh()
{
    if (IsRunning() || m_recordsKey.isEmpty())
        return;
    const std::optional<registry::HiveKey> root = registry::readHive();
    // A hive that cannot be read says nothing of the records: what is known stays, so an
    // installed module is neither forgotten nor offered for a second installation.
    if (!root)
        return;
    const std::optional<QStringList> path = registry::splitKeyPath(m_recordsKey);
    const registry::HiveKey *records = path ? root->find(*path) : nullptr;
    QList<std::shared_ptr<Addin>> items;
    if (records) {
        for (const registry::HiveKey *record : records->subKeys()) {
            const QString key = m_recordsKey + u'\\' + record->name();
            const auto kept = std::find_if(m_addins.m_items.cbegin(), m_addins.m_items.cend(),
                                           [&](const auto &addin) { return addin->RecordKey() == key; });
            if (kept != m_addins.m_items.cend()) {
                items.append(*kept);
                continue;
            }
            // A record is shown as its descriptor was, whoever wrote it.
            using AddinModule::ShownText;
            ModuleDescription description{
                ShownText(text(*record, kName)),
                ShownText(text(*record, kDescription), AddinModule::LineBreaks::Keep),
                ShownText(text(*record, kProvider)), ShownText(text(*record, kVersion)),
                text(*record, kIcon)};
            items.append(std::make_shared<Addin>(key, text(*record, kFile), description));
        }
    }
    m_addins.m_items = items;
}

ModuleFileList AddinManager::FindModules(const QString &folder, bool bAll)
{
    static_cast<void>(bAll);
    ModuleFileList list;
    if (folder.isEmpty())
        return list;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.absoluteFilePath(name);
        if (isInstalled(QFileInfo(path).canonicalFilePath()))
            continue;
        list.append(std::make_shared<ModuleFile>(weak_from_this(), path,
                                                 AddinModule::ReadDescriptor(path),
                                                 AddinModule::IsRunnableModule(path)));
    }
    return list;
}

bool AddinManager::isInstalled(const QString &canonicalPath) const
{
    return std::any_of(m_addins.m_items.cbegin(), m_addins.m_items.cend(), [&](const auto &addin) {
        return QFileInfo(addin->FileName()).canonicalFilePath() == canonicalPath;
    });
}

bool AddinManager::install(const ModuleFile &file)
{
    if (m_recordsKey.isEmpty() || IsRunning() || file.CannotInstall())
        return false;
    // The file as it is now, which may have changed since it was found. A file is the same
    // module under any of its names.
    const QString path = file.FileName();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    const std::optional<ModuleDescription> description = AddinModule::ReadDescriptor(path);
    if (canonicalPath.isEmpty() || isInstalled(canonicalPath) || !description)
        return false;
    QString error;
    std::unique_ptr<LoadedModule> module = LoadedModule::load(path, error);
    if (!module)
        return false;

    QString recordKey;
    const bool written = registry::updateHive([&](registry::HiveKey &root) {
        const std::optional<QStringList> records = registry::splitKeyPath(m_recordsKey);
        if (!records)
            return false;
        const QString name = nextRecordName(root.find(*records));
        registry::HiveKey &record = root.make(*records + QStringList{name});
        setText(record, kFile, path);
        setText(record, kName, description->Name);
        setText(record, kDescription, description->Description);
        setText(record, kProvider, description->Provider);
        setText(record, kVersion, description->Version);
        setText(record, kIcon, description->IconFile);
        recordKey = m_recordsKey + u'\\' + name;
        return true;
    });
    if (!written)
        return false;
    auto addin = std::make_shared<Addin>(recordKey, path, *description);
    addin->setModule(std::move(module));
    m_addins.m_items.append(addin);
    return true;
}

bool AddinManager::uninstall(int32_t n)
{
    const std::shared_ptr<Addin> addin = m_addins.Item(n);
    if (!addin || IsRunning() || !registry::deleteKey(addin->RecordKey(), isRecordValue))
        return false;
    m_addins.m_items.removeAt(n - 1);
    return true;
}

} // namespace drawlib
