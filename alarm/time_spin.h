#pragma once

#include <QWidget>

class QToolButton;

// A small pair of arrows that steps a value by one, with no box of its own (the value is
// shown elsewhere): up adds one, down takes one away; a held arrow repeats. The owner is told
// the step and decides what the value becomes (setPosition). GUI thread only.
class TimeSpin final : public QWidget {
    Q_OBJECT
public:
    explicit TimeSpin(QWidget* parent = nullptr);

    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }

    QToolButton* upArrow() const { return up_; }
    QToolButton* downArrow() const { return down_; }

signals:
    // One step proposed from position(): +1 or -1.
    void stepped(int step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    int position_ = 0;
};
