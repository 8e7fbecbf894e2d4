// The standard-step dialog.
#include "dialogs/frmDifferenceStep.h"

#include "core/mdApplication.h"
#include "core/mdTips.h"
#include "dialogs/SettingButtons.h"
#include "platform/bar/ComboList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

frmDifferenceStep::frmDifferenceStep(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDifferenceStep"));
    setWindowTitle(QStringLiteral("差分設定"));

    // A list made as it is shown, so that a result of a million steps opens the dialog at once.
    m_stepList = new bar::ComboList(this);
    cmbStep = new bar::ListCombo(m_stepList, this);
    cmbStep->setObjectName(QStringLiteral("cmbStep"));
    auto *stepLabel = new QLabel(QStringLiteral("基準ステップ(&S):"), this);
    stepLabel->setBuddy(cmbStep);

    auto *frame = new QGroupBox(QStringLiteral("適用"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    const char *const captions[] = {"変位図(&D)", "ベクトル図(&V)", "コンタ図・分布図・時系列図(&C)", "数値(&V)"};
    for (int i = 0; i < 4; ++i) {
        Check1[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), frame);
        Check1[size_t(i)]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        frameLayout->addWidget(Check1[size_t(i)]);
    }

    auto *stepRow = new QHBoxLayout;
    stepRow->addWidget(stepLabel);
    stepRow->addWidget(cmbStep, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(stepRow);
    layout->addWidget(frame);
    layout->addLayout(SettingButtons(this, [this](int index) { Command1_Click(index); }));

    connect(cmbStep, &QComboBox::currentIndexChanged, this, &frmDifferenceStep::cmbStep_Click);

    adjustSize();
    mdTips::CenterFormThird(*this);
}

void frmDifferenceStep::InitDialog(int32_t nStepCount, int32_t nStdStep, std::initializer_list<bool> bGraph)
{
    {
        // The list selects its first line by itself while it fills: no click for that.
        const QSignalBlocker blocker(cmbStep);
        static const QString none = QStringLiteral("(設定しない)");
        // A negative count is taken as no steps, which leaves just the "(設定しない)" line.
        const int32_t steps = std::max(nStepCount, 0);
        // The list calls these functions after InitDialog has returned, so steps is captured by
        // value and none is static.
        m_stepList->fill(
            steps + 1, [](int line) { return line == 0 ? none : mdApplication::StepCaption(line - 1); },
            [steps](const QString &text, int from) {
                if (from == 0 && none.startsWith(text, Qt::CaseInsensitive))
                    return 0;
                const int32_t step = mdApplication::FindStepCaption(text, from - 1, steps);
                return step < 0 ? -1 : step + 1;
            });
        // With no line selected, the call to setStandardStep below is a change even for the line
        // chosen last time, so cmbStep_Click runs and sets the state of the boxes.
        cmbStep->setCurrentIndex(-1);
    }
    setStandardStep(nStdStep);
    int i = 0;
    for (const bool b : bGraph) {
        if (i >= int(Check1.size()))
            break;
        setApply(i++, b);
    }
}

int32_t frmDifferenceStep::StandardStep() const
{
    return cmbStep->currentIndex() - 1; // no line selected: -1 - 1
}

void frmDifferenceStep::setStandardStep(int32_t n)
{
    const int64_t line = int64_t(n) + 1;
    if (line < 0 || line >= cmbStep->count()) {
        const QSignalBlocker blocker(cmbStep); // the boxes stay as they are
        cmbStep->setCurrentIndex(-1);
        return;
    }
    cmbStep->setCurrentIndex(int(line));
}

bool frmDifferenceStep::apply(int index) const
{
    return Check1[size_t(index)]->isChecked();
}

void frmDifferenceStep::setApply(int index, bool b)
{
    Check1[size_t(index)]->setChecked(b);
}

void frmDifferenceStep::cmbStep_Click()
{
    // Disabling a box does not clear its tick: the Apply getters still return it when no step is
    // chosen, so a caller has to look at StandardStep as well.
    const bool chosen = cmbStep->currentIndex() >= 1;
    for (QCheckBox *box : Check1)
        box->setEnabled(chosen);
}

void frmDifferenceStep::Command1_Click(int index)
{
    // Index 0 is "設定". The flag is set first, because accept and reject end the dialog and its
    // caller may read it at once.
    m_okSelect = index == 0;
    if (m_okSelect)
        accept();
    else
        reject();
}
