// Queue options from the queue's PPD, and the kept choices as one multi-string value per
// printer ("keyword=choice" entries) in the hive key below.
#include "platform/drawlib/PrinterOptions.h"

#include "platform/registry/Hive.h"
#include "platform/registry/RegistryKey.h"
#include "platform/vb/Runtime.h"

#include <QFile>

// The queue's own option list is published only through its PPD, whose interface CUPS
// marks deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/cups.h>
#include <cups/ppd.h>

namespace drawlib {

namespace {

const QString kOptionsKey = QStringLiteral("Software\\Project Quarn\\velorn\\1.0\\Printer Options");

// Options the page itself decides: the paper.
bool pageOption(const QByteArray &keyword)
{
    return keyword == "PageSize" || keyword == "PageRegion";
}

} // namespace

QList<PrinterOption> PrinterOptions::Offered(const QString &printer)
{
    QList<PrinterOption> options;
    // A queue name is the printer name without an instance part ("queue/instance").
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    if (queue.isEmpty() || !vb::PrintersAnswer())
        return options;
    const char *file = cupsGetPPD(queue.constData());
    if (!file)
        return options;
    const QByteArray path(file);
    ppd_file_t *ppd = ppdOpenFile(path.constData());
    QFile::remove(QFile::decodeName(path));
    if (!ppd)
        return options;
    const bool utf8 = qstrcmp(ppd->lang_encoding, "UTF-8") == 0;
    const auto text = [utf8](const char *s) { return utf8 ? QString::fromUtf8(s) : QString::fromLatin1(s); };
    for (ppd_option_t *option = ppdFirstOption(ppd); option; option = ppdNextOption(ppd)) {
        if (pageOption(option->keyword) || option->num_choices <= 0)
            continue;
        PrinterOption offered{text(option->keyword), text(option->text), text(option->defchoice), {}};
        if (offered.Text.isEmpty())
            offered.Text = offered.Keyword;
        for (int i = 0; i < option->num_choices; ++i)
            offered.Choices.append({text(option->choices[i].choice), text(option->choices[i].text)});
        options.append(offered);
    }
    ppdClose(ppd);
    return options;
}

QMap<QString, QString> PrinterOptions::Stored(const QString &printer)
{
    QMap<QString, QString> choices;
    const auto key = registry::RegistryKey::open(kOptionsKey, registry::RegistryKey::Mode::OpenExisting);
    const registry::RegValue *value = key ? key->value(printer) : nullptr;
    if (!value || value->type != registry::REG_MULTI_SZ)
        return choices;
    for (const QString &entry : value->utf16().split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals > 0)
            choices.insert(entry.left(equals), entry.mid(equals + 1));
    }
    return choices;
}

bool PrinterOptions::Store(const QString &printer, const QMap<QString, QString> &choices,
                           registry::WriteFailure *failure)
{
    registry::WriteBatch batch;
    if (auto key = registry::RegistryKey::open(kOptionsKey, registry::RegistryKey::Mode::Create)) {
        if (choices.isEmpty()) {
            key->deleteValue(printer);
        } else {
            QStringList entries;
            for (auto it = choices.cbegin(); it != choices.cend(); ++it)
                entries.append(it.key() + QLatin1Char('=') + it.value());
            if (!key->setValue(printer, registry::RegValue::fromMultiString(entries)))
                return false; // a name no value can have: nothing is written
        }
        key->close();
    }
    return batch.commit(failure);
}

} // namespace drawlib

#pragma GCC diagnostic pop
