#pragma once

#include <QDialog>

// Dialog 22000: the program icon, its name, its version, an empty line and OK (id 1).
class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};
