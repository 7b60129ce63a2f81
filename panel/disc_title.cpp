// The panel's texts from the disc record: the title-mode text and the title line.
// GUI thread only.

#include "catalogue/disc_catalogue.h"
#include "panel/player_panel.h"

#include <QLabel>

void TWakoraDlgClient::SetDisplayText(int kind) {
    if (Catalogue) {
        if (std::optional<std::string> text = Catalogue->SetDisplayText(kind))
            Title_.SetText(std::move(*text));
    }
    ClearTitleArea();
    ShowTitle();
    Model_.TitleDrawn();
}

void TWakoraDlgClient::ShowDiscTitle() {
    if (Catalogue)
        TitleStatic->setText(QString::fromStdString(Catalogue->ShowDiscTitle()));
}

void TWakoraDlgClient::EvTitlesChanged() {
    ShowDiscTitle();
}
