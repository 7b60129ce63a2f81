#pragma once

#include <QFrame>

class QLabel;

// A pop-up topic: a small window of tool-tip colours at a screen point, holding a topic's
// title and text. The next click (inside or outside) or key closes it; it deletes itself when
// closed.
//
// GUI thread only.
class HelpPopup final : public QFrame {
    Q_OBJECT
public:
    // Placed with its top-left corner at `globalPoint`, moved onto that point's screen where
    // it would stand over an edge. Not shown until show().
    HelpPopup(const QString& title, const QString& bodyHtml, QPoint globalPoint);

    QString text() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* label_;
};
