// The contour range dialog "コンタ値設定": the data range of the current contour item
// beside the user's maximum, minimum and number of bands. "設定" fixes the user's range,
// "自動設定(&A)" hands the range back to the data; both write gSettings.Contour.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QLineEdit;

class frmContourValue : public QDialog
{
    Q_OBJECT

public:
    explicit frmContourValue(QWidget *parent = nullptr);

    // Fills the boxes for result item n (a number outside the result shows "undefined"
    // as the data range); the values are those of the model's current item.
    void setItemIndex(int32_t n);

    // True when the dialog was closed with "設定" or "自動設定(&A)".
    bool OkSelect() const { return m_okSelect; }
    void setOkSelect(bool value) { m_okSelect = value; }

    // The text a box shows once left: the maximum and minimum boxes (0, 1) in five
    // decimals, a value beyond a double kept as typed; the divisions box (2) as the whole
    // number nearest to the value's size, a value beyond 32 bits kept as typed.
    static QString NormalValueText(int index, const QString &text);

private:
    void Command1_Click(int index);

    bool m_okSelect = false;
    std::array<QLineEdit *, 3> txtValue{};
    std::array<QLineEdit *, 3> txtDefault{};
};
