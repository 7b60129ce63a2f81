#pragma once

#include <QWidget>

class QToolButton;

// An up-down control: two arrow buttons that step a position by one within a range, without
// wrapping. Each step is announced before it is taken (deltaRequested with the position
// before the step and the step), as the platform's control announces it, so the owner writes
// the new value where it shows it. GUI thread only.
class UpDownControl final : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum);
    // Within the range.
    void setPosition(int position);
    int position() const { return position_; }

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }
    // The Up and Down keys pressed in `buddy` step the control too.
    void setBuddy(QWidget* buddy);

signals:
    void deltaRequested(int position, int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void step(int delta);

    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};
