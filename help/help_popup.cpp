#include "help/help_popup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 340; // about the width of a tool tip's longest lines

// A pop-up shows the topic's text: not the heading that repeats its title, nor the links to
// other pages, which a click there could not follow (their words stay).
QString PopupBody(QString html) {
    static const QRegularExpression heading(QStringLiteral("<h1>.*?</h1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression seeAlso(QStringLiteral("<p>See also:.*?</p>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression anchor(QStringLiteral("</?a\\b[^>]*>"));
    return html.remove(heading).remove(seeAlso).remove(anchor).trimmed();
}

} // namespace

HelpPopup::HelpPopup(const QString& title, const QString& bodyHtml, QPoint globalPoint)
    : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpPopup"));
    setFrameShape(QFrame::Box);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);

    label_ = new QLabel;
    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    label_->setForegroundRole(QPalette::ToolTipText);
    label_->setText(QStringLiteral("<b>%1</b>%2").arg(title.toHtmlEscaped(), PopupBody(bodyHtml)));
    label_->setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(label_);
    adjustSize();

    QRect area(globalPoint, size());
    if (const QScreen* screen = QGuiApplication::screenAt(globalPoint)) {
        const QRect available = screen->availableGeometry();
        if (area.right() > available.right())
            area.moveRight(available.right());
        if (area.bottom() > available.bottom())
            area.moveBottom(globalPoint.y() - 1);
        area.moveTopLeft(
            {std::max(area.left(), available.left()), std::max(area.top(), available.top())});
    }
    move(area.topLeft());
}

QString HelpPopup::text() const {
    return label_->text();
}

// A press outside reaches a Qt::Popup too, which then closes by itself.
void HelpPopup::mousePressEvent(QMouseEvent* event) {
    event->accept();
    close();
}

void HelpPopup::keyPressEvent(QKeyEvent* event) {
    event->accept();
    close();
}
