// Velorn's entry point.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fputs("velorn: the main window is not built yet; nothing to show.\n", stderr);
    return 1;
}
