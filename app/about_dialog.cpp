/*
 * Builds a small dialog with the icon beside three rows of text and an OK button below that
 * accepts it. The widgets are children of the dialog and are deleted with it.
 */
#include "app/about_dialog.h"

#include "res/pictures.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("22000"));
    setWindowTitle(QStringLiteral("About Spindlo"));

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap::fromImage(ProgramIconImage(32)));
    auto* name = new QLabel(QStringLiteral("Spindlo"), this);
    // The version is read at construction, so the application's version must be set before then.
    auto* version =
        new QLabel(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()), this);
    auto* extra = new QLabel(this);
    extra->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(extra, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
    // Keeps the window at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
