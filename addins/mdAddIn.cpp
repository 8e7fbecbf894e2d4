// Add-in modules: the manager of the run, installing the modules of the add-in folder
// and running an add-in on copies of the open result's path, file, step, item and picks.
#include "addins/mdAddIn.h"

#include "core/clsMouse.h"
#include "core/mdTips.h"
#include "model/ResultModel.h"
#include "platform/drawlib/AddinManager.h"
#include "platform/vb/MsgBox.h"

// Holds the one shared add-in manager and everything the program does through it. InitAddinManager
// has to succeed first; until then the other functions do nothing. A run is bracketed by BeginRun
// and EndRun on the manager, and while it lasts a second run and the ending of the manager are
// both turned away. A module works on copies, and what it changed comes back only as a step and an
// item that have been checked against the result.
std::shared_ptr<drawlib::AddinManager> gAddinManager;

namespace mdAddIn {

namespace {

// The value a module left where it differs from what it was given and lies in 0 .. count - 1.
std::optional<int32_t> inRange(int32_t left, int32_t given, int32_t count)
{
    // With given 2 and count 5, a module leaving 4 yields 4, while 2 (unchanged), -1 and 5 yield
    // nothing.
    if (left == given || left < 0 || left >= count)
        return std::nullopt;
    return left;
}

} // namespace

QString AddinFolder()
{
    return vb::AppPath() + QStringLiteral("addin/");
}

bool InitAddinManager(std::optional<vb::Error> *error)
{
    try {
        auto manager = std::make_shared<drawlib::AddinManager>();
        manager->Initialize(vb::AppTitle());
        // Published only after Initialize has succeeded: when that throws, gAddinManager keeps the
        // value it had.
        gAddinManager = std::move(manager);
        return true;
    } catch (const vb::Error &raised) {
        if (error)
            error->emplace(raised);
    } catch (const std::exception &raised) {
        // A standard exception has no error number, so 0 is stored with its text.
        if (error)
            error->emplace(0, QString::fromLocal8Bit(raised.what()));
    }
    return false;
}

void AutoInstallAddins(const QString &folder)
{
    if (!gAddinManager)
        return;
    const drawlib::ModuleFileList files =
        gAddinManager->FindModules(mdTips::AddSeparator(folder, QStringLiteral("/")), false);
    const int32_t count = files.Count();
    if (count == 0)
        return;

    QString prompt = QString::number(count) + QStringLiteral(" 個のアドインモジュールが見つかりました。\r\n")
                     + QStringLiteral("インストールしますか。\r\n");
    for (int32_t k = 1; k <= count; ++k) {
        const std::shared_ptr<drawlib::ModuleFile> file = files.Item(k);
        const QString provider = file->Provider();
        prompt += QStringLiteral("\r\n") + file->Name()
                  + (provider.isEmpty() ? QStringLiteral("[提供元不明]") : u'[' + provider + u']');
    }
    if (vb::MsgBox(prompt, vb::vbYesNo | vb::vbQuestion) != vb::vbYes)
        return;

    // A module that fails does not stop the rest. With three modules and one failure, installed is
    // 2 and the middle message names the failed one.
    int32_t installed = 0;
    QString failures;
    for (int32_t k = 1; k <= count; ++k) {
        const std::shared_ptr<drawlib::ModuleFile> file = files.Item(k);
        if (file->Install())
            ++installed;
        else
            failures += QStringLiteral("\r\n") + file->Name();
    }
    if (installed == count)
        vb::MsgBox(QStringLiteral("インストールが完了しました。"), vb::vbInformation);
    else if (installed > 0)
        vb::MsgBox(QString::number(installed) + QStringLiteral(" 個のモジュールをインストールしました。\r\n")
                       + QStringLiteral("以下のモジュールはインストールすることができません。\r\n") + failures,
                   vb::vbInformation);
    else
        vb::MsgBox(QStringLiteral("インストールを実行することができません。\r\n") + failures, vb::vbCritical);
}

AddinPosition RunAddin(int32_t index, const ResultModel &model, const clsMouse &picks)
{
    AddinPosition position;
    // Held for the whole run: nothing it refers to goes away under the module.
    const std::shared_ptr<drawlib::AddinManager> manager = gAddinManager;
    if (!manager || manager->IsRunning())
        return position;

    drawlib::AddinArguments args;
    args.PickCount = picks.Count();
    // One zero element follows the picks: three picks give four elements, and without picks the
    // array still has one.
    args.Picks.assign(size_t(args.PickCount) + 1, 0);
    for (int32_t i = 0; i < args.PickCount; ++i)
        args.Picks[size_t(i)] = picks.Item(i);
    const bool open = !mdVelornResultModel::IsResultClosed(model);
    args.Path = model.Path;
    args.File = open ? model.hFile : -1;
    args.Step = model.CurrentStep;
    args.Item = model.CurrentItem;
    args.PickKind = picks.ObjectType();

    // Every return below this line comes after EndRun; one placed between the two would leave the
    // run open.
    manager->BeginRun();
    // An index without an add-in is reported like a failed run, with the file and the error text
    // left empty.
    std::shared_ptr<drawlib::Addin> addin = manager->Addins().Item(index);
    if (addin)
        addin->Run(args);
    if (!addin || !addin->Succeeded()) {
        QString folder, baseName, extension;
        const QString file = addin ? mdTips::SplitFileName(addin->FileName(), 3, folder, baseName,
                                                           extension)
                                   : QString();
        vb::MsgBox(QStringLiteral("実行中にエラーが発生しました。\r\n\r\nモジュール : ") + file
                       + QStringLiteral("\r\n内容 : ") + (addin ? addin->ErrorText() : QString()),
                   vb::vbCritical);
    }
    // The message above still needs the add-in's file name and error text. This function's
    // reference is dropped after it and before the run ends.
    addin.reset();
    manager->EndRun();

    // Without an open result there is no valid range, so changes are ignored. After a failed run
    // they are still taken over when in range.
    if (open) {
        position.Step = inRange(args.Step, model.CurrentStep, model.StepCount);
        position.Item = inRange(args.Item, model.CurrentItem, model.ItemCount);
    }
    return position;
}

bool IsAddinRunning()
{
    return gAddinManager && gAddinManager->IsRunning();
}

void TermAddinManager()
{
    if (!gAddinManager || gAddinManager->IsRunning())
        return;
    gAddinManager->Terminate();
    gAddinManager.reset();
}

} // namespace mdAddIn
