// The reference for bench_startup: the least a Qt Widgets program does to show one
// fixed-size window the way the player shows its own (frameless, centred), printing the same
// marker as the player when it first reaches the screen.

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace {

class Window final : public QWidget {
public:
    Window() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("Reference"));
        setFixedSize(507, 189);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor(192, 192, 192));
        if (!painted_ && qEnvironmentVariableIsSet("SPINDLO_TRACE")) {
            std::printf("spindlo: first paint\n");
            std::fflush(stdout);
        }
        painted_ = true;
    }

private:
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Window window;
    window.show();
    return QApplication::exec();
}
