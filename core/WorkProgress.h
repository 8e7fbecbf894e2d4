// The program's one modal progress window for long work (the slide show's range scan,
// the movie export, graph building): it blocks every other window, so no command can open or close the
// result under the work, shows how far the work is and lets the user cancel it.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class WorkProgress
{
public:
    // label(done) gives the text shown after done of total parts.
    WorkProgress(QWidget *owner, int32_t total, std::function<QString(int32_t)> label);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // Reports done parts; false once the user has cancelled or the program is ending. The
    // window and the wait cursor appear with the first report, so nothing shows before the
    // work begins (a dialog the work opens first is never covered). The window takes the
    // count of the latest report, and its events run, at most once every UpdateEveryMs, so
    // a report costs next to nothing however many parts there are; a cancel is seen at the
    // report after such an update.
    bool advance(int32_t done);

    // Work that ends sooner than this shows no window (tests set 0 to see it at once).
    static inline int ShowAfterMs = 400;

    // How often the shown window is brought up to date.
    static inline int UpdateEveryMs = 200;

    // Set when the program is ending (a termination signal): all work stops at its next
    // report.
    static inline bool ProgramEnding = false;

private:
    void update(int32_t done);

    QWidget *m_owner;
    int32_t m_total;
    std::function<QString(int32_t)> m_label;
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_clock;   // since the first report
    qint64 m_nextUpdate = 0; // on m_clock
};
