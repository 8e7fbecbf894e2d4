// The contour range dialog.
#include "dialogs/frmContourValue.h"

#include "core/AppSettings.h"
#include "core/EditBox.h"
#include "core/mdTips.h"
#include "model/ResultModel.h"
#include "platform/vb/Runtime.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

// Shows the data range beside the user's contour range and writes the choice to gSettings.Contour.
// setItemIndex fills the read-only boxes from the result and the editable ones from the settings,
// or from the read-only ones while the range is automatic. NormalValueText tidies what is typed,
// but nothing is stored until Command1_Click reads the boxes.
const QString kUndefined = QStringLiteral("undefined");

QString valueText(double value)
{
    return mdTips::FormatReal(value, 5, false);
}

// A typed maximum or minimum as a Single; nullopt beyond its range.
std::optional<float> singleValue(const QString &text)
{
    // 1e39 fits a double but becomes infinity as a float, which the check below turns into
    // nullopt.
    const float value = static_cast<float>(vb::Val(text));
    return std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

// A frame of three labelled boxes.
QGroupBox *boxFrame(const QString &title, const char *const labels[3], std::array<QLineEdit *, 3> &boxes,
                    const QString &name, QWidget *parent)
{
    auto *frame = new QGroupBox(title, parent);
    auto *grid = new QGridLayout(frame);
    for (int i = 0; i < 3; ++i) {
        // The boxes go back to the caller through the array; the frame owns them.
        boxes[size_t(i)] = new QLineEdit(frame);
        boxes[size_t(i)]->setObjectName(name + QStringLiteral("_%1").arg(i));
        auto *label = new QLabel(QString::fromUtf8(labels[i]), frame);
        // The buddy lets the label's Alt key, such as the X of "(&X)", move the focus to its box.
        label->setBuddy(boxes[size_t(i)]);
        grid->addWidget(label, i, 0);
        grid->addWidget(boxes[size_t(i)], i, 1);
    }
    return frame;
}

} // namespace

frmContourValue::frmContourValue(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContourValue"));
    setWindowTitle(QStringLiteral("コンタ値設定"));

    const char *const userLabels[] = {"最大値(&X):", "最小値(&N):", "分割数(&D):"};
    const char *const dataLabels[] = {"最大値:", "最小値:", "分割数:"};
    QGroupBox *user = boxFrame(QStringLiteral("設定値"), userLabels, txtValue, QStringLiteral("txtValue"), this);
    QGroupBox *defaults = boxFrame(QStringLiteral("デフォルト"), dataLabels, txtDefault, QStringLiteral("txtDefault"), this);
    // Without focus the Tab key passes over the boxes that are for reading only.
    for (QLineEdit *box : txtDefault) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    for (int i = 0; i < 3; ++i) {
        QLineEdit *box = txtValue[size_t(i)];
        // box and i are captured by value, because the callback runs long after this loop has
        // ended.
        EditBox::Install(box, [box, i] { box->setText(NormalValueText(i, box->text())); });
    }

    const char *const captions[] = {"設定", "キャンセル", "自動設定(&A)"};
    auto *buttons = new QVBoxLayout;
    for (int k = 0; k < 3; ++k) {
        auto *button = new QPushButton(QString::fromUtf8(captions[k]), this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(k));
        // Enter presses the button that has the focus, elsewhere "設定".
        button->setDefault(k == 0);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, k] { Command1_Click(k); });
    }
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(user);
    layout->addWidget(defaults);
    layout->addLayout(buttons);

    adjustSize();
    mdTips::CenterFormThird(*this);
}

void frmContourValue::setItemIndex(int32_t n)
{
    const ContourSettings &contour = gSettings.Contour;
    const DifferenceSettings &difference = gSettings.Difference;
    // The difference counts only when a standard step is chosen and it applies to contours; with
    // StandardStep at -1 the plain values are used even if ApplyContour is set.
    const bool bDifference = difference.StandardStep >= 0 && difference.ApplyContour;
    const ResultValues values = mdVelornResultModel::GetNodeValues(bDifference, gResultModel.Mesh);
    // Items count from 0, so n equal to ItemCount is already outside.
    if (n < 0 || n >= gResultModel.ItemCount) {
        for (QLineEdit *box : txtDefault)
            box->setText(kUndefined);
    } else {
        txtDefault[0]->setText(valueText(values.Max));
        txtDefault[1]->setText(valueText(values.Min));
        // A fixed 20, not taken from the data.
        txtDefault[2]->setText(QString::number(20) + QStringLiteral(" 分割"));
    }
    if (contour.Automatic) {
        // The text is copied as shown, so an item outside the result puts "undefined" here too.
        txtValue[0]->setText(txtDefault[0]->text());
        txtValue[1]->setText(txtDefault[1]->text());
    } else {
        txtValue[0]->setText(valueText(contour.Max));
        txtValue[1]->setText(valueText(contour.Min));
    }
    // Automatic mode covers only the range; the number of bands is the user's in both modes.
    txtValue[2]->setText(QString::number(contour.Divide));
}

QString frmContourValue::NormalValueText(int index, const QString &text)
{
    if (index != 2) {
        // A number beyond a double stays as typed.
        const double value = vb::Val(text);
        return std::isfinite(value) ? valueText(value) : text;
    }
    // The sign is dropped before the conversion, so "-12" becomes "12".
    const std::optional<int32_t> divisions = vb::CLng(std::abs(vb::Val(text)));
    return divisions ? QString::number(*divisions) : text;
}

void frmContourValue::Command1_Click(int k)
{
    // Set before accept or reject, so that code run by the closing dialog reads the new answer.
    // Esc closes the dialog without coming here and leaves the flag as it was.
    m_okSelect = k == 0 || k == 2;
    ContourSettings &contour = gSettings.Contour;
    if (k == 0) {
        // A value its field cannot hold leaves the field as it was.
        contour.Automatic = false;
        // Each box is checked by itself, so one unusable value does not keep the others from being
        // stored.
        if (const std::optional<float> max = singleValue(txtValue[0]->text()))
            contour.Max = *max;
        if (const std::optional<float> min = singleValue(txtValue[1]->text()))
            contour.Min = *min;
        if (const std::optional<int32_t> divide = vb::CLng(vb::Val(txtValue[2]->text())))
            contour.Divide = *divide;
    } else if (k == 2) {
        // Only the flag changes: the stored maximum, minimum and number of bands stay, and
        // anything typed in the boxes is dropped.
        contour.Automatic = true;
    }
    if (m_okSelect)
        accept();
    else
        reject();
}
