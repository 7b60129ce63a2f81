/*
 * Turns arrow clicks and Up/Down key presses in a buddy widget into single steps of a clamped
 * position. Both routes meet in step(), which signals first and moves afterwards, so a directly
 * connected slot reading position() still sees the old value.
 */
#include "settings/up_down_control.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    for (QToolButton* button : {up_, down_}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownControl::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    // std::clamp needs ordered bounds, so a maximum below the minimum is raised to it.
    maximum_ = std::max(minimum, maximum);
    position_ = std::clamp(position_, minimum_, maximum_);
}

void UpDownControl::setPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
}

void UpDownControl::setBuddy(QWidget* buddy) {
    buddy->installEventFilter(this);
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            // Consumes the key, so the buddy does not act on it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::step(int delta) {
    // Sent even at a limit: at 100 of 0 to 100, a step up emits (100, 1) and the position stays
    // 100.
    emit deltaRequested(position_, delta);
    position_ = std::clamp(position_ + delta, minimum_, maximum_);
}
