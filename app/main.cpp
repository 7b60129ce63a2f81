#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Spindlo");
    QApplication::setOrganizationName("Varnick");
    QWidget window;
    window.setWindowTitle("Spindlo");
    window.setFixedSize(507, 189);
    window.show();
    return app.exec();
}
