// Speed of the help dialog on a generated folder of 5,000 documents: building the index,
// searching a word next to grep -rilF of the same word over the same folder, and a
// repaint of the 5,000-topic list; and on hostile documents: a 5,000-letter word against
// 16 MiB of one letter, and a folder whose one document has a 15 MiB title.
#include "bench/LargeHelpTree.h"
#include "core/FontSubstitutions.h"
#include "help/HelpDocument.h"
#include "help/ListPanel.h"
#include "help/frmKeyword.h"
#include "platform/vb/MsgBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const QString &TreePath()
{
    static const QString path = [] {
        const QString folder = LargeHelpTree::ensure(QStringLiteral(VELORN_BENCH_DATA_DIR));
        if (folder.isEmpty()) {
            std::fprintf(stderr, "cannot write the help tree in %s\n", VELORN_BENCH_DATA_DIR);
            std::exit(1);
        }
        return folder;
    }();
    return path;
}

ListPanel &List(frmKeyword &dialog)
{
    return *dialog.findChild<ListPanel *>(QStringLiteral("lpList"));
}

std::unique_ptr<frmKeyword> Dialog(int32_t style)
{
    auto dialog = std::make_unique<frmKeyword>();
    dialog->setHelpDir(TreePath());
    dialog->setStyle(style);
    dialog->show();
    return dialog;
}

// The index: every document read, titled and excerpted, then sorted and painted once.
void BM_BuildIndex(benchmark::State &state)
{
    auto dialog = Dialog(1);
    for (auto _ : state)
        dialog->ShowAllTopics();
    state.counters["topics"] = List(*dialog).ListCount();
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The search of a word; the ASCII word is checked on the bytes first, the Japanese one
// needs every document decoded.
void BM_SearchWord(benchmark::State &state, const char *word)
{
    auto dialog = Dialog(1);
    dialog->findChild<QLineEdit *>(QStringLiteral("txtWord"))->setText(QString::fromUtf8(word));
    for (auto _ : state)
        dialog->DoSearch();
    state.counters["hits"] = List(*dialog).ListCount();
}
BENCHMARK_CAPTURE(BM_SearchWord, ascii, LargeHelpTree::kWord)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(BM_SearchWord, japanese, "等高線")->Unit(benchmark::kMillisecond)->MinTime(3.0);

// grep over the same folder, the same word, in the same run. Timed by the wall clock: the
// work is grep's, and this process only waits (by its own CPU time the run would take
// thousands of iterations).
void BM_GrepWord(benchmark::State &state)
{
    int files = 0;
    for (auto _ : state) {
        QProcess grep;
        grep.start(QStringLiteral("grep"), {QStringLiteral("-rilF"), QString::fromLatin1(LargeHelpTree::kWord), TreePath()});
        if (!grep.waitForFinished(60000)) {
            state.SkipWithError("grep did not finish");
            return;
        }
        files = int(grep.readAllStandardOutput().count('\n'));
    }
    state.counters["files"] = files;
}
BENCHMARK(BM_GrepWord)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// One repaint of the index list with the selection in its middle.
void BM_RepaintList(benchmark::State &state)
{
    auto dialog = Dialog(0);
    ListPanel &list = List(*dialog);
    list.setListIndex(list.ListCount() / 2);
    for (auto _ : state)
        list.Refresh();
    state.counters["topics"] = list.ListCount();
}
BENCHMARK(BM_RepaintList)->Unit(benchmark::kMicrosecond);

// A word built to make a quadratic search slow ("aaa...ab", 5,000 letters) against a
// document of 16 MiB of "a": the test on bytes, then the word test on the decoded text.
void BM_SearchLongWord(benchmark::State &state)
{
    const QString word = QString(4999, u'a') + u'b';
    const QByteArray document = "<p>" + QByteArray(HelpDocument::kMaxDocumentBytes - 7, 'a') + "</p>";
    const QString text = HelpDocument::Decode(document);
    bool found = false;
    for (auto _ : state) {
        found = HelpDocument::MayContainWord(word, document) || HelpDocument::FileContainsWord(word, text);
        benchmark::DoNotOptimize(found);
    }
    if (found)
        state.SkipWithError("the word is not in the document");
}
BENCHMARK(BM_SearchLongWord)->Unit(benchmark::kMillisecond);

// The index of a folder whose one document has a title and a paragraph of 15 MiB each,
// and a repaint of the list with that topic selected.
void BM_HugeTitle(benchmark::State &state, bool repaint)
{
    const QString folder = QStringLiteral(VELORN_BENCH_DATA_DIR "/huge-title/");
    const QByteArray huge(qsizetype(15) << 20, 'W');
    QFile file(folder + QStringLiteral("huge.htm"));
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly)
        || file.write("<title>" + huge + "</title><p>" + huge + "</p>") < 0) {
        state.SkipWithError("cannot write the document");
        return;
    }
    file.close();
    auto dialog = std::make_unique<frmKeyword>();
    dialog->setHelpDir(folder);
    dialog->setStyle(0);
    dialog->show();
    ListPanel &list = List(*dialog);
    list.setListIndex(0);
    for (auto _ : state) {
        if (repaint)
            list.Refresh();
        else
            dialog->ShowAllTopics();
    }
    state.counters["title"] = double(list.ListText(0).size());
}
BENCHMARK_CAPTURE(BM_HugeTitle, index, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HugeTitle, repaint, true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SubstituteFonts();
    // A search without hits would ask; nobody is there to answer.
    vb::setMsgBoxHandler([](const vb::MsgBoxRequest &) { return vb::vbOK; });
    benchmark::Initialize(&argc, argv);
    TreePath(); // written once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
