// Spin controls: two auto-repeating arrow buttons stacked, stepping a clamped value.
#include "dialogs/UpDown.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

// Steps a clamped value from three inputs: the buttons, the arrow keys and the wheel all go
// through step, which hands the result to setValue. setValue stores the value before it emits
// Change, so a handler reads the new one. The buttons refuse the focus so that the keys reach this
// widget.
UpDown::UpDown(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(16, 11);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setValue(int32_t value)
{
    value = std::clamp(value, m_min, m_max);
    if (value == m_value)
        return;
    m_value = value;
    emit Change();
}

void UpDown::setRange(int32_t min, int32_t max)
{
    m_min = min;
    // std::clamp in setValue needs max not below min.
    m_max = std::max(min, max);
    setValue(m_value);
}

void UpDown::step(int32_t steps)
{
    // In 64 bits the product cannot overflow: 9 plus one step of 5 in 0 to 10 is 14, clamped to
    // 10.
    const int64_t value = int64_t(m_value) + int64_t(steps) * m_increment;
    setValue(int32_t(std::clamp<int64_t>(value, m_min, m_max)));
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up)
        step(1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

void UpDown::wheelEvent(QWheelEvent *event)
{
    if (const int notches = event->angleDelta().y() / 120)
        step(notches);
    // Accepted even at the end of the range, so that a parent does not scroll instead.
    event->accept();
}
