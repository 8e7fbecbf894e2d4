// External tools: read once from the settings hive, started directly (never through a
// shell) with their argument template split first and each argument's macros expanded once;
// an unquoted argument whose macros expand to nothing is left out.
#include "addins/mdAddIn.h"

#include "core/SettingRegistry.h"
#include "core/clsStringArray.h"
#include "core/mdTips.h"
#include "model/ResultModel.h"
#include "platform/drawlib/AddinModule.h"
#include "platform/vb/MsgBox.h"

#include <QProcess>

#include <utility>
#include <vector>

namespace mdAddIn {

namespace {

std::vector<ToolInfo> gToolList;

QString toolsKey()
{
    return settingRegistry::productKey() + QStringLiteral("\\Tools");
}

// One argument of a tool's template; quoted when any double quote was written in it.
struct TemplateWord
{
    QString text;
    bool quoted = false;
};

// Splits a template as QProcess::splitCommand does (blanks separate, double quotes group,
// three double quotes give one literal quote), but keeps a quoted word that is empty, so
// that "" passes an empty argument.
std::vector<TemplateWord> splitTemplate(QStringView text)
{
    std::vector<TemplateWord> words;
    TemplateWord word;
    int quoteCount = 0;
    bool inQuote = false;
    for (const QChar c : text) {
        if (c == u'"') {
            word.quoted = true;
            if (++quoteCount == 3) {
                quoteCount = 0;
                word.text += c;
            }
            continue;
        }
        if (quoteCount == 1)
            inQuote = !inQuote;
        quoteCount = 0;
        if (!inQuote && c.isSpace()) {
            if (word.quoted || !word.text.isEmpty())
                words.push_back(std::exchange(word, TemplateWord{}));
        } else {
            word.text += c;
        }
    }
    if (word.quoted || !word.text.isEmpty())
        words.push_back(std::move(word));
    return words;
}

} // namespace

void LoadTools()
{
    gToolList.clear();
    try {
        QStringList names;
        {
            clsRegEdit reg;
            if (!settingRegistry::openExisting(reg, toolsKey()))
                return;
            QString name;
            for (int32_t i = 0; reg.EnumRegSubKey(i, name); ++i)
                names.append(name);
            reg.CloseRegKey();
        }
        for (const QString &name : names) {
            ToolInfo tool;
            if (ReadTool(toolsKey() + u'\\' + name, tool))
                gToolList.push_back(tool);
        }
    } catch (const std::exception &) {
        // A hive that cannot be read leaves the tools read so far; start-up goes on.
    }
}

bool ReadTool(const QString &keyPath, ToolInfo &tool)
{
    tool = ToolInfo{};
    clsRegEdit reg;
    if (settingRegistry::openExisting(reg, keyPath)) {
        settingRegistry::forEachValue(reg, [&](const settingRegistry::Entry &e) {
            if (e.name == u"module")
                settingRegistry::readText(e, tool.Module);
            else if (e.name == u"name")
                settingRegistry::readText(e, tool.Name);
            else if (e.name == u"description")
                settingRegistry::readText(e, tool.Description);
            else if (e.name == u"icon")
                settingRegistry::readWholeNumber(e, tool.IconIndex);
            else if (e.name == u"args")
                settingRegistry::readText(e, tool.Args);
            else if (e.name == u"wait")
                settingRegistry::readBoolean(e, tool.Wait);
        });
        reg.CloseRegKey();
    }
    tool.Missing = !drawlib::AddinModule::IsStartableFile(tool.Module);
    return !tool.Missing;
}

clsStringArray BuildToolMacros()
{
    const QString path = gResultModel.Path;
    QString folder, baseName, extension;
    clsStringArray macros;
    macros.Add(QStringLiteral("%f"), true, path);
    macros.Add(QStringLiteral("%p"), true, mdTips::SplitFileName(path, 0, folder, baseName, extension));
    macros.Add(QStringLiteral("%a"), true, vb::AppPath());
    macros.Add(QStringLiteral("%r"), true, settingRegistry::productKey());
    macros.Add(QStringLiteral("%t"), true, toolsKey());
    return macros;
}

QStringList ToolArguments(const QString &strTemplate, const clsStringArray &cMacros)
{
    QStringList arguments;
    for (const TemplateWord &word : splitTemplate(strTemplate)) {
        QString expanded;
        qsizetype at = 0;
        while (at < word.text.size()) {
            bool replaced = false;
            for (int32_t i = 0; i < cMacros.Count() && !replaced; ++i) {
                const QString name = cMacros.Item(i);
                if (!name.isEmpty() && QStringView(word.text).sliced(at).startsWith(name)) {
                    expanded += cMacros.PrivateData(i);
                    at += name.size();
                    replaced = true;
                }
            }
            if (!replaced)
                expanded += word.text[at++];
        }
        if (!expanded.isEmpty() || word.quoted)
            arguments.append(expanded);
    }
    return arguments;
}

void RunTool(int32_t index)
{
    if (index < 0 || index >= GetToolCount())
        return;
    const ToolInfo tool = gToolList[size_t(index)];
    if (tool.Missing || !drawlib::AddinModule::IsStartableFile(tool.Module)
        || !QProcess::startDetached(tool.Module, ToolArguments(tool.Args, BuildToolMacros())))
        vb::MsgBox(QStringLiteral("このモジュールを実行することはできません。"), vb::vbCritical);
}

int32_t GetToolCount()
{
    return int32_t(gToolList.size());
}

ToolInfo GetTool(int32_t index)
{
    if (index < 0 || index >= GetToolCount())
        throw vb::Error(9, QStringLiteral("インデックスが有効範囲にありません。"));
    return gToolList[size_t(index)];
}

} // namespace mdAddIn
