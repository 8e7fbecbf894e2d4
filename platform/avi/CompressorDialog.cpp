// The compressor choice dialog and its modal entry point.
#include "platform/avi/CompressorDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace avi {

// Builds the widgets and fills them from initial before the signals that depend on a user's change
// are connected. The object names let the controls be found from outside.
CompressorDialog::CompressorDialog(const QList<Compressor> &compressors, uint32_t flags,
                                   const CompVars &initial, const QString &title,
                                   QWidget *parent)
    : QDialog(parent), m_compressors(compressors), m_initial(initial)
{
    setWindowTitle(title);
    const bool valid = (initial.dwFlags & ICMF_COMPVARS_VALID) != 0;

    m_compressor = new QComboBox(this);
    m_compressor->setObjectName(QStringLiteral("cboCompressor"));
    for (const Compressor &c : std::as_const(m_compressors))
        m_compressor->addItem(c.name);
    // The first compressor stays selected when initial is not marked valid or its handler is not
    // on offer.
    int selected = 0;
    for (int i = 0; valid && i < m_compressors.size(); ++i) {
        if (m_compressors[i].fccHandler == initial.fccHandler)
            selected = i;
    }

    m_quality = new QSlider(Qt::Horizontal, this);
    m_quality->setObjectName(QStringLiteral("sldQuality"));
    m_quality->setRange(0, 100);
    m_qualityText = new QLabel(this);
    m_qualityText->setObjectName(QStringLiteral("lblQuality"));
    m_qualityText->setMinimumWidth(m_qualityText->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    connect(m_quality, &QSlider::valueChanged, this,
            [this](int value) { m_qualityText->setNum(value); });

    m_keyFrame = new QCheckBox(QStringLiteral("キー フレーム(&K)"), this);
    m_keyFrame->setObjectName(QStringLiteral("chkKeyFrame"));
    m_keyFrameEvery = new QSpinBox(this);
    m_keyFrameEvery->setObjectName(QStringLiteral("spnKeyFrame"));
    m_keyFrameEvery->setRange(1, 9999);
    m_keyFrameEvery->setValue(valid && initial.lKey > 0 ? initial.lKey : 1);
    m_keyFrame->setChecked(valid && initial.lKey > 0);
    // Set by hand because the check box got its state before the connection below existed; from
    // then on toggled keeps the two in step.
    m_keyFrameEvery->setEnabled(m_keyFrame->isChecked());
    connect(m_keyFrame, &QCheckBox::toggled, m_keyFrameEvery, &QWidget::setEnabled);
    const bool chooseKeyFrame = (flags & ICMF_CHOOSE_KEYFRAME) != 0;
    auto *everyText = new QLabel(QStringLiteral("フレームごと"), this);
    // Hiding does not reset the controls: choice() still reads them, so a key-frame interval in a
    // valid initial is returned even when the user cannot see it.
    m_keyFrame->setVisible(chooseKeyFrame);
    m_keyFrameEvery->setVisible(chooseKeyFrame);
    everyText->setVisible(chooseKeyFrame);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *compressorLabel = new QLabel(QStringLiteral("圧縮プログラム(&C):"), this);
    compressorLabel->setBuddy(m_compressor);
    auto *qualityLabel = new QLabel(QStringLiteral("圧縮の品質(&Q):"), this);
    qualityLabel->setBuddy(m_quality);

    auto *grid = new QGridLayout;
    grid->addWidget(compressorLabel, 0, 0);
    grid->addWidget(m_compressor, 0, 1, 1, 2);
    grid->addWidget(qualityLabel, 1, 0);
    grid->addWidget(m_quality, 1, 1);
    grid->addWidget(m_qualityText, 1, 2);
    grid->addWidget(m_keyFrame, 2, 0);
    grid->addWidget(m_keyFrameEvery, 2, 1);
    grid->addWidget(everyText, 2, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Selected before the signal is connected, then applied by one direct call. Selecting index 0
    // may change nothing and emit no signal, so the call is needed to set up the quality controls.
    m_compressor->setCurrentIndex(selected);
    compressorChanged();
    connect(m_compressor, &QComboBox::currentIndexChanged, this,
            &CompressorDialog::compressorChanged);
}

const Compressor &CompressorDialog::current() const
{
    // A combo box without a selection reports -1, which is taken as the first entry. The list must
    // not be empty.
    return m_compressors[std::max(m_compressor->currentIndex(), 0)];
}

void CompressorDialog::compressorChanged()
{
    const Compressor &c = current();
    const bool valid = (m_initial.dwFlags & ICMF_COMPVARS_VALID) != 0;
    // Runs at each change of compressor, so a slider position the user had set is replaced by the
    // initial quality, or by the compressor's default when that is negative (ICQUALITY_DEFAULT) or
    // initial is not valid.
    const int32_t quality = valid && m_initial.lQ >= 0 ? m_initial.lQ : c.defaultQuality;
    // Rounds 0-10000 to whole percent: 7549 shows 75, 7550 shows 76.
    m_quality->setValue(c.supportsQuality ? (std::clamp(quality, 0, 10000) + 50) / 100 : 0);
    // valueChanged is emitted only when the value differs, so a slider that stays at 0 would leave
    // the label empty.
    m_qualityText->setNum(m_quality->value());
    m_quality->setEnabled(c.supportsQuality);
    m_qualityText->setEnabled(c.supportsQuality);
}

CompVars CompressorDialog::choice() const
{
    const Compressor &c = current();
    // Starting from the initial record carries over the fields the dialog does not show, such as
    // the data rate.
    CompVars cv = m_initial;
    cv.dwFlags |= ICMF_COMPVARS_VALID;
    cv.fccType = CompressorTypeVideo;
    cv.fccHandler = c.fccHandler;
    cv.lKey = m_keyFrame->isChecked() ? m_keyFrameEvery->value() : 0;
    // Without quality support the slider stands at 0, which must not overwrite the stored quality.
    // Otherwise the result is in steps of 100, so an initial 7549 comes back as 7500.
    if (c.supportsQuality)
        cv.lQ = m_quality->value() * 100;
    return cv;
}

bool compressorChoose(QWidget *parent, uint32_t flags, const BitmapInfoHeader &input,
                      CompVars &cv, const QString &title)
{
    // Checked before the dialog is built, because its constructor and current() need at least one
    // compressor.
    const QList<Compressor> compressors = compressorsFor(input);
    if (compressors.isEmpty())
        return false;
    CompressorDialog dialog(compressors, flags, cv, title, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    cv = dialog.choice();
    return true;
}

} // namespace avi
