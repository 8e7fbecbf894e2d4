// The options a printer's CUPS queue offers (its driver's settings, in place of the
// printer's property sheet) and the choices the user keeps for each printer in the
// settings hive, which every print job to that printer carries.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace registry {
struct WriteFailure;
}

namespace drawlib {

// One option of a queue: its keyword, its caption, the queue's default choice and the
// choices (keyword and caption) in the queue's order.
struct PrinterOption
{
    struct Choice
    {
        QString Keyword;
        QString Text;
    };
    QString Keyword;
    QString Text;
    QString DefaultChoice;
    QList<Choice> Choices;
};

namespace PrinterOptions {

// The options the printer's queue reports, in its order; the paper size is left out (the
// page chooses it). Empty when the queue reports none or cannot be asked, as when the
// printing system does not answer (vb::PrintersAnswer).
QList<PrinterOption> Offered(const QString &printer);

// The choices kept for the printer: option keyword to choice keyword; empty for none.
QMap<QString, QString> Stored(const QString &printer);
// Keeps the choices for the printer in place of those kept before (none removes them).
// False when the hive could not be written, and failure then receives why (without one,
// it is reported as registry::WriteBatch::commit reports it); the choices kept before stay.
bool Store(const QString &printer, const QMap<QString, QString> &choices,
           registry::WriteFailure *failure = nullptr);

} // namespace PrinterOptions

} // namespace drawlib
