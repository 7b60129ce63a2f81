// The frame's entry points into the help viewer, which is not built yet: both do nothing.
// The help part defines them in its own file and removes them from here.

#include "app/sdi_dec_frame.h"

void TSDIDecFrame::ShowHelpContents() {}
void TSDIDecFrame::QuitHelp() {}
