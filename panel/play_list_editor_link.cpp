// The Edit play list command's dialog: the play list editor over the panel.
// GUI thread only.

#include "catalogue/play_list.h"
#include "core/command_ids.h"
#include "panel/player_panel.h"

void TWakoraDlgClient::OpenPlayListEditor() {
    if (!Catalogue)
        return;
    TPlayList editor(PlayListServices{Store, CDDevice, *Catalogue, Prompts, Help,
                                      [this] { PrivateMessage(PrivateMessage::TitlesChanged); }},
                     this);
    editor.exec();
}
