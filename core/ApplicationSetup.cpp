// The application-wide setup shared by the program's start-up and the widget tests.
#include "core/ApplicationSetup.h"

#include "core/FontSubstitutions.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

// The icon's pictures live in this library's resources, which only a call keeps linked in;
// the call names a global function, so it stands outside any namespace.
static void initIcons()
{
    Q_INIT_RESOURCE(velorn);
}

namespace {

QIcon programIcon()
{
    initIcons();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/velorn-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The program's own texts are Japanese; Qt's dialogs follow them, not the locale.
void installQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void SetUpApplication()
{
    SubstituteFonts();
    QApplication::setWindowIcon(programIcon());
    installQtTranslations();
}
