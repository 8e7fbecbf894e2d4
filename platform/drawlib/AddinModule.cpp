// Module descriptors, the ELF header test and loading modules with the dynamic loader.
#include "platform/drawlib/AddinModule.h"

#include "examples/addins/velorn_addin.h"
#include "platform/vb/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>

namespace drawlib {

namespace {

constexpr qint64 kMaxDescriptorBytes = 64 * 1024;

// The identifying part of an ELF header: class, byte order and machine.
struct ElfIdentity
{
    unsigned char elfClass = 0;
    unsigned char byteOrder = 0;
    uint16_t machine = 0;
    uint16_t type = 0;
};

// The identity of the ELF file at path; nothing when it is no ELF file.
std::optional<ElfIdentity> readElfIdentity(const QString &path)
{
    // e_type and e_machine follow e_ident at the same place in both classes.
    std::array<unsigned char, EI_NIDENT + 4> header{};
    // Asks for 20 bytes: the 16 of e_ident, then two each for e_type and e_machine. ReadPart lets
    // a longer file through with just its beginning, and the size check below refuses a shorter
    // one, so the copy fills the whole header.
    const vb::FileRead read = vb::ReadWholeFile(path, qint64(header.size()), vb::Oversize::ReadPart);
    if (!read.ok() || read.bytes.size() != qsizetype(header.size()))
        return std::nullopt;
    std::memcpy(header.data(), read.bytes.constData(), header.size());
    if (std::memcmp(header.data(), ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    ElfIdentity identity;
    identity.elfClass = header[EI_CLASS];
    identity.byteOrder = header[EI_DATA];
    // Reads a two-byte field in the byte order the file declares for itself, not the one of this
    // machine: the type bytes 03 00 in a little-endian file and 00 03 in a big-endian one both
    // give 3, ET_DYN.
    const auto half = [&](size_t at) {
        return identity.byteOrder == ELFDATA2MSB ? uint16_t(header[at] << 8 | header[at + 1])
                                                 : uint16_t(header[at + 1] << 8 | header[at]);
    };
    identity.type = half(EI_NIDENT);
    identity.machine = half(EI_NIDENT + 2);
    return identity;
}

// This program's own class, byte order and machine, read once from its executable.
const std::optional<ElfIdentity> &thisMachine()
{
    // A failed read is kept as well: IsSharedObjectForThisMachine then refuses every module for
    // the rest of the process.
    static const std::optional<ElfIdentity> identity =
        readElfIdentity(QStringLiteral("/proc/self/exe"));
    return identity;
}

// The marks, embeddings, overrides and isolates that reorder or disguise the text around them.
bool isDirectionFormat(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E)
           || (u >= 0x2066 && u <= 0x2069);
}

// An optional text of the descriptor: absent gives "", another type fails.
bool readText(const QJsonObject &object, const char *key, QString &text)
{
    // A JSON null is not undefined, so it fails like a number would. An absent key leaves text as
    // the caller passed it.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isString())
        return false;
    text = value.toString();
    return true;
}

} // namespace

namespace AddinModule {

QString DescriptorPath(const QString &modulePath)
{
    // "/a/b.so" gives "/a/b.addin". The ending is matched by case, so "/a/b.SO" gives
    // "/a/b.SO.addin".
    QString path = modulePath;
    if (path.endsWith(QLatin1String(".so")))
        path.chop(3);
    return path + QStringLiteral(".addin");
}

std::optional<ModuleDescription> ReadDescriptor(const QString &modulePath)
{
    const vb::FileRead read = vb::ReadWholeFile(DescriptorPath(modulePath), kMaxDescriptorBytes);
    if (!read.ok())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    ModuleDescription description;
    QString icon;
    if (!readText(object, "name", description.Name)
        || !readText(object, "description", description.Description)
        || !readText(object, "provider", description.Provider)
        || !readText(object, "version", description.Version) || !readText(object, "icon", icon))
        return std::nullopt;
    // The blanks are folded before ShownText because line breaks and tabs are control characters:
    // "A\nB" becomes "A B" here, while the other order would drop the break and give "AB".
    description.Name = ShownText(description.Name.simplified());
    description.Provider = ShownText(description.Provider.simplified());
    description.Version = ShownText(description.Version.simplified());
    description.Description = ShownText(description.Description.trimmed(), LineBreaks::Keep);
    // Tested after the clean-up, so a name consisting of a lone U+200E counts as empty too.
    if (description.Name.isEmpty())
        return std::nullopt;
    // Only a file beside the module: no folders, nothing above it.
    if (!icon.isEmpty() && !icon.contains(u'/') && icon != u"." && icon != u"..")
        description.IconFile = QFileInfo(modulePath).absolutePath() + u'/' + icon;
    // An icon name that is refused only leaves IconFile empty; the descriptor still counts.
    return description;
}

QString ShownText(const QString &text, LineBreaks lineBreaks)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // A line feed is itself a control character, so it has to be let through before the
        // category test. Carriage returns and tabs go in both modes: "a\r\nb" gives "a\nb" with
        // Keep and "ab" with Drop.
        if ((c == u'\n' && lineBreaks == LineBreaks::Keep)
            || (c.category() != QChar::Other_Control && !isDirectionFormat(c)))
            shown.append(c);
    }
    return shown;
}

bool IsStartableFile(const QString &path)
{
    return QDir::isAbsolutePath(path) && !path.contains(u'*') && !path.contains(u'?')
           && QFileInfo(path).isFile();
}

bool IsSharedObjectForThisMachine(const QString &path)
{
    const std::optional<ElfIdentity> module = readElfIdentity(path);
    const std::optional<ElfIdentity> &self = thisMachine();
    // Only the module's type is tested, since this program may itself be ET_EXEC or ET_DYN. If
    // either header could not be read, the answer is false.
    return module && self && module->type == ET_DYN && module->elfClass == self->elfClass
           && module->byteOrder == self->byteOrder && module->machine == self->machine;
}

bool IsRunnableModule(const QString &path)
{
    return IsStartableFile(path) && IsSharedObjectForThisMachine(path);
}

} // namespace AddinModule

LoadedModule::~LoadedModule()
{
    // The handle is null when load gave up at dlopen. After dlclose the entry point may no longer
    // be called, so the object has to outlive its runs.
    if (m_handle)
        dlclose(m_handle);
}

std::unique_ptr<LoadedModule> LoadedModule::load(const QString &path, QString &error)
{
    if (!AddinModule::IsRunnableModule(path)) {
        error = QStringLiteral("このモジュールを実行することはできません。");
        return nullptr;
    }
    // The object owns the handle from the start, so the early return for a missing entry point
    // also unloads the library. The private constructor rules out std::make_unique.
    std::unique_ptr<LoadedModule> module(new LoadedModule);
    dlerror();
    // RTLD_NOW makes an unresolved function fail here instead of in the middle of a run.
    // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded later, as
    // every module exports the same entry name.
    module->m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module->m_handle) {
        error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    void *entry = dlsym(module->m_handle, VELORN_ADDIN_ENTRY);
    if (!entry) {
        error = QStringLiteral("%1: %2").arg(path, QLatin1String(VELORN_ADDIN_ENTRY));
        return nullptr;
    }
    // The loader knows only the symbol's name, not its signature, so the module must be built to
    // match velorn_addin_run_fn.
    module->m_entry = reinterpret_cast<velorn_addin_run_fn>(entry);
    return module;
}

int LoadedModule::run(velorn_addin_args &args, char *errorText, size_t errorSize) const
{
    // The entry is set in every object load returns, so it needs no null test.
    return m_entry(&args, errorText, errorSize);
}

} // namespace drawlib
