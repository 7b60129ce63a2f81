// The display font file and the Font command: the title's font and colour are read once, when
// the panel is built, and written each time the command is used. GUI thread only.

#include "core/player_state.h"
#include "panel/player_panel.h"
#include "settings/font_chooser.h"
#include "settings/font_file.h"

namespace {

QString FontFilePath(const TPlayerState& state) {
    return QString::fromStdString(state.ProgramDir) + QLatin1String(FontFile::kFileName);
}

} // namespace

bool TWakoraDlgClient::ReadDisplayFont() {
    const std::optional<FontFile::Contents> contents = FontFile::Read(FontFilePath(State));
    if (!contents)
        return false;
    DisplayFont_ = TitleFont(contents->font, QColor::fromRgb(contents->colour));
    return true;
}

void TWakoraDlgClient::CmFont() {
    FontChooser chooser(DisplayFont_.font(), DisplayFont_.colour(), this);
    if (chooser.exec() == QDialog::Accepted)
        DisplayFont_ = TitleFont(chooser.chosenRecord(), chooser.chosenColour());
    // Nothing is redrawn: the title takes the font at its next drawing. Written whatever the
    // chooser answered, and a failure is not told: the choice then lasts until the end.
    FontFile::Write(FontFilePath(State), {DisplayFont_.record(), DisplayFont_.colour().rgb()});
}
