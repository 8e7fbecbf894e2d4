// The spin control beside a text box: two arrow buttons (and the arrow keys and the wheel
// while it has the focus) that step a whole value within a range. The text box beside it
// keeps whatever the user types; its owner keeps the two in step through Change.
#pragma once

#include <QWidget>

#include <cstdint>

class QToolButton;

class UpDown : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent = nullptr);

    int32_t Value() const { return m_value; }
    // The value, brought into the range; Change fires when it differs from the old one.
    void setValue(int32_t value);
    int32_t Min() const { return m_min; }
    int32_t Max() const { return m_max; }
    // The range (max below min is taken as min); the value is brought into it.
    void setRange(int32_t min, int32_t max);
    void setIncrement(int32_t increment) { m_increment = increment; }

signals:
    // The value changed: by the arrows, the keys, the wheel or setValue.
    void Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void step(int32_t steps);

    int32_t m_value = 0;
    int32_t m_min = 0;
    int32_t m_max = 10;
    int32_t m_increment = 1;
    QToolButton *m_up;
    QToolButton *m_down;
};
