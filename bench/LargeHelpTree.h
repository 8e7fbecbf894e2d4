// A large generated help folder for the benchmarks: 5,000 documents of about 20 kB each
// (about 100 MB), half CP932 without a declaration and half UTF-8 with one, spread over
// nested folders. One in twenty holds the word kWord in its text, another one in twenty
// only inside a tag.
#pragma once

#include <QString>

struct LargeHelpTree
{
    static constexpr int kDocuments = 5000;
    static constexpr int kDocumentBytes = 20000;
    static constexpr const char *kWord = "isoline";

    // The help folder (ending with "/") below folder, written unless a complete one is
    // there already. Empty when it cannot be written.
    static QString ensure(const QString &folder);
};
