// The version box, built in code.
#include "dialogs/frmAbout.h"

#include "core/mdTips.h"
#include "platform/vb/Runtime.h"

#include <VelornVersion.h>

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace {

// Lays out the icon, title, version and legal text in a fixed-size box whose OK button accepts it.
// The constructor passes the three build numbers to VersionText, which sends each through this
// helper: it trims the text and reads it as decimal, so leading zeros vanish and text that is no
// number becomes 0.
QString plainNumber(const QString &digits)
{
    return QString::number(digits.trimmed().toULongLong(nullptr, 10));
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("バージョン情報"));

    auto *imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    // parent may be a widget inside a window, so its window is asked; without a parent the
    // application's icon serves.
    const QIcon icon = parent ? parent->window()->windowIcon() : QApplication::windowIcon();
    if (!icon.isNull())
        imgIcon->setPixmap(icon.pixmap(48, 48));
    auto *lblApplication = new QLabel(vb::AppTitle(), this);
    lblApplication->setObjectName(QStringLiteral("lblApplication"));
    QFont title = lblApplication->font();
    title.setBold(true);
    lblApplication->setFont(title);
    auto *lblVersion = new QLabel(
        VersionText(QString::fromLatin1(VelornVersion::Major), QString::fromLatin1(VelornVersion::Minor),
                    QString::fromLatin1(VelornVersion::Revision)),
        this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto *lblCopyright = new QLabel(QString::fromUtf8(VelornVersion::LegalCopyright), this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    // Plain text keeps a "<" in the title or the legal text from being read as markup.
    for (QLabel *label : {lblApplication, lblVersion, lblCopyright})
        label->setTextFormat(Qt::PlainText);

    // Enter and Esc both close the box.
    auto *Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    // The icon spans the three text rows; the button has the row below to itself across both
    // columns.
    grid->addWidget(imgIcon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(lblApplication, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblCopyright, 2, 1);
    grid->addWidget(Command1, 3, 0, 1, 2, Qt::AlignRight);
    // The box follows the size its contents need and cannot be resized by the user.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    adjustSize();
    mdTips::CenterForm(*this);
}

QString frmAbout::VersionText(const QString &major, const QString &minor, const QString &revision)
{
    // "02", "1" and "0010" give "Version 2.1.10".
    return QStringLiteral("Version ") + plainNumber(major) + u'.' + plainNumber(minor) + u'.'
           + plainNumber(revision);
}
