// The application-wide setup shared by the program's start-up and the widget tests.
#include "core/ApplicationSetup.h"

#include "core/FontSubstitutions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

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
    installQtTranslations();
}
