// Running an installed add-in on copies of the argument block.
#include "platform/drawlib/Addin.h"

#include "examples/addins/velorn_addin.h"
#include "platform/drawlib/AddinModule.h"
#include "platform/vb/LoadPicture.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drawlib {

namespace {

// A duplicate of fd for the module, above the standard descriptors and closed in child
// processes; -1 when fd is none or cannot be duplicated.
int duplicateDescriptor(int32_t fd, struct stat &original)
{
    if (fd <= 0 || fstat(fd, &original) != 0)
        return -1;
    return fcntl(fd, F_DUPFD_CLOEXEC, 3);
}

// Closes the duplicate unless the module closed it: a number that now names another file
// is the module's own and stays open.
void closeDuplicate(int fd, const struct stat &original)
{
    struct stat now = {};
    if (fd >= 0 && fstat(fd, &now) == 0 && now.st_dev == original.st_dev
        && now.st_ino == original.st_ino)
        close(fd);
}

} // namespace

Addin::Addin(const QString &recordKey, const QString &fileName, const ModuleDescription &description)
    : m_recordKey(recordKey)
    , m_fileName(fileName)
    , m_description(description)
{
    if (!description.IconFile.isEmpty())
        m_icon = vb::LoadPicture(description.IconFile);
}

Addin::~Addin() = default;

void Addin::Run(AddinArguments &args)
{
    m_succeeded = false;
    m_errorText.clear();
    if (!m_module) {
        m_module = LoadedModule::load(m_fileName, m_errorText);
        if (!m_module)
            return;
    }

    const QByteArray path = QFile::encodeName(args.Path);
    struct stat original = {};
    const int duplicate = duplicateDescriptor(args.File, original);
    int32_t file = duplicate;
    int32_t step = args.Step;
    int32_t item = args.Item;
    const int32_t count = std::max(args.PickCount, 0);
    std::vector<int32_t> picks(size_t(count) + 1, 0);
    std::copy_n(args.Picks.begin(), std::min(args.Picks.size(), size_t(count)), picks.begin());
    velorn_addin_args block{path.constData(), &file, &step, &item, count, picks.data(),
                            args.PickKind};
    std::array<char, 1024> error{};

    const int result = m_module->run(block, error.data(), error.size());

    closeDuplicate(duplicate, original);
    args.Step = step;
    args.Item = item;
    m_succeeded = result == 0;
    // The module's own words, shown as its other texts are.
    m_errorText = AddinModule::ShownText(QString::fromUtf8(error.data(), qsizetype(strnlen(error.data(), error.size()))),
                                         AddinModule::LineBreaks::Keep);
}

} // namespace drawlib
