/*
 * Turns clicks on two stacked arrows into stepped(+1) or stepped(-1). The stored position does not
 * move here; the receiver sets it.
 */
#include "alarm/time_spin.h"

#include <QToolButton>

TimeSpin::TimeSpin(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { emit stepped(1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

void TimeSpin::resizeEvent(QResizeEvent*) {
    // The lower arrow takes the odd pixel: a height of 21 splits into 10 and 11.
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}
