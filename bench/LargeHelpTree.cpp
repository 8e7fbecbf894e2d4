// The generated help folder.
#include "bench/LargeHelpTree.h"

#include "platform/text/Cp932.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <random>

namespace {

// Bumped whenever the generated documents change.
constexpr const char *kVersion = "help-tree 3";

const char *const kEnglish[] = {"contour", "vector", "step", "element", "node", "graph", "result",
                                "displacement", "stress", "legend", "scale", "print", "preview",
                                "the", "of", "and", "a", "to", "is", "shown", "value", "item"};
const char *const kJapanese[] = {"コンタ", "ベクトル", "ステップ", "要素", "節点", "グラフ", "結果",
                                 "変位", "応力", "凡例", "スケール", "印刷", "表示", "設定",
                                 "します。", "を", "の", "は", "で", "、"};

// Builds one document as text; the same index and generator state give the same text. Odd
// documents declare UTF-8 and even ones declare no charset, which has to match the encoding that
// ensure() chooses by the same parity.
QString document(int index, std::mt19937 &random)
{
    std::uniform_int_distribution<int> english(0, int(std::size(kEnglish)) - 1);
    std::uniform_int_distribution<int> japanese(0, int(std::size(kJapanese)) - 1);
    const bool utf8 = index % 2 == 1;
    QString text = utf8 ? QStringLiteral("<html><head><meta charset=\"utf-8\">") : QStringLiteral("<html><head>");
    text += QStringLiteral("<title>Topic %1 %2</title></head>\r\n<body>\r\n").arg(index).arg(QString::fromUtf8(kJapanese[index % std::size(kJapanese)]));
    // The word lists do not contain "isoline", so it occurs only where it is planted: in the text
    // of documents 3, 23, 43 and so on, and merely inside a tag in 7, 27, 47 and so on.
    const bool wordInText = index % 20 == 3;
    const bool wordInTag = index % 20 == 7;
    if (wordInTag)
        text += QStringLiteral("<a href=\"isoline.htm\"><img src=\"x.png\"></a>\r\n");
    int paragraph = 0;
    // About 1.3 bytes a character over both encodings.
    while (text.size() < LargeHelpTree::kDocumentBytes * 10 / 13) {
        // The length is tested between paragraphs only, so a document runs over the limit by up to
        // one paragraph.
        text += QStringLiteral("<p>");
        for (int w = 0; w < 40; ++w) {
            // Tested before the even case: words 4, 13, 22 and 31 are bold, the other even ones
            // plain English and the other odd ones Japanese without a blank.
            if (w % 9 == 4)
                text += QStringLiteral("<b>") + QString::fromUtf8(kEnglish[english(random)]) + QStringLiteral("</b> ");
            else if (w % 2 == 0)
                text += QString::fromUtf8(kEnglish[english(random)]) + u' ';
            else
                text += QString::fromUtf8(kJapanese[japanese(random)]);
        }
        if (wordInText && paragraph == 7)
            text += QStringLiteral(" Isoline ");
        text += QStringLiteral("</p>\r\n");
        ++paragraph;
    }
    return text + QStringLiteral("</body></html>\r\n");
}

} // namespace

// Returns the folder with a trailing "/", or an empty string when something could not be written.
// A tree whose marker holds the current kVersion is used again as it is.
QString LargeHelpTree::ensure(const QString &folder)
{
    const QString root = folder + QStringLiteral("/help-tree/");
    const QString marker = root + QStringLiteral(".complete");
    QFile done(marker);
    if (done.open(QIODevice::ReadOnly) && done.readAll() == kVersion)
        return root;
    // An outdated or half-written tree goes completely, so that no old document mixes with the new
    // ones.
    QDir(root).removeRecursively();
    // The fixed seed makes the documents repeatable. One generator serves them all in turn, so a
    // change in the draws of one document alters those after it.
    std::mt19937 random(20240521);
    for (int i = 0; i < kDocuments; ++i) {
        // 25 sections of 4 parts; every other document one folder deeper.
        QString dir = root + QStringLiteral("section%1/part%2/").arg(i % 25, 2, 10, QChar(u'0')).arg(i / 25 % 4);
        if (i % 2 == 0)
            dir += QStringLiteral("detail/");
        if (!QDir().mkpath(dir))
            return {};
        const QString text = document(i, random);
        const QByteArray bytes = i % 2 == 1 ? text.toUtf8() : text::toAnsi(text);
        // Document 30, for example, becomes section05/part1/detail/topic0030.htm.
        QFile file(dir + QStringLiteral("topic%1.htm").arg(i, 4, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
    }
    QFile index(root + QStringLiteral("index.htm"));
    if (!index.open(QIODevice::WriteOnly) || index.write("<title>Contents</title><p>Help</p>") < 0)
        return {};
    // The marker comes last and appears only on commit, so an interrupted run leaves none and the
    // next call builds the tree anew.
    QSaveFile complete(marker);
    if (!complete.open(QIODevice::WriteOnly) || complete.write(kVersion) < 0 || !complete.commit())
        return {};
    return root;
}
