/*
 * Holds the constant table that describes the panel's buttons and gives access to it as a whole or
 * by control identifier. The order of the rows matters: CreatePanelButtons makes one button per
 * row and assigns them to named fields by position, so row 0 must be Stop, rows 8 to 17 the number
 * buttons and row 18 Power. Each flag here repeats the one that KindFlag gives for the same kind,
 * and the two must agree, because a button's drawing reads this one and IsButtonEnabled reads the
 * other. A null flag differs between them: here the button is usable, there the answer is false.
 */
#include "buttons/button_table.h"

#include "buttons/button_state.h"
#include "core/command_ids.h"

#include <array>

namespace {

using P = TPlayerState;
namespace Id = ControlId;
namespace Kind = ButtonKind;

// The panel's buttons in its construction order. The class names of the four skip and seek
// buttons do not follow their glyphs (TSkipAheadButton is Skip Back, 105): that pairing is
// the family's, kept here as it is.
constexpr std::array<ButtonRow, 22> kButtons = {{
    {"StopButton", "TStopButton", Id::Stop, "&Stop", Kind::Stop, &P::StopEnabled, 0, false,
     SeekRole::None},
    {"PlayButton", "TPlayButton", Id::Play, "&Play", Kind::Play, &P::PlayEnabled, 0, false,
     SeekRole::None},
    {"PauseButton", "TPauseButton", Id::Pause, "Pa&use", Kind::Pause, &P::PauseEnabled, 0, false,
     SeekRole::None},
    {"EjectButton", "TEjectButton", Id::Eject, "&Eject", Kind::Eject, &P::EjectEnabled, 0, false,
     SeekRole::None},
    {"SkipBackButton", "TSkipAheadButton", Id::SkipBack, "Skip &Back", Kind::SkipBack,
     &P::SkipAheadEnabled, 0, false, SeekRole::None},
    {"SeekBackButton", "TSeekAheadButton", Id::SeekBack, "Seek Bac&k", Kind::SeekBack,
     &P::SeekAheadEnabled, 0, false, SeekRole::Back},
    {"SeekAheadButton", "TSeekBackButton", Id::SeekAhead, "Seek A&head", Kind::SeekAhead,
     &P::SeekBackEnabled, 0, false, SeekRole::Ahead},
    {"SkipAheadButton", "TSkipBackButton", Id::SkipAhead, "Skip Ahea&d", Kind::SkipAhead,
     &P::SkipBackEnabled, 0, false, SeekRole::None},
    {"TrackButtons[0]", "TButtonOne", Id::TrackOne, "&1", Kind::TrackOne, &P::TracksEnabled, 1,
     false, SeekRole::None},
    {"TrackButtons[1]", "TButtonTwo", Id::TrackOne + 1, "&2", Kind::TrackOne + 2, &P::TracksEnabled,
     2, false, SeekRole::None},
    {"TrackButtons[2]", "TButtonThree", Id::TrackOne + 2, "&3", Kind::TrackOne + 4,
     &P::TracksEnabled, 3, false, SeekRole::None},
    {"TrackButtons[3]", "TButtonFour", Id::TrackOne + 3, "&4", Kind::TrackOne + 6,
     &P::TracksEnabled, 4, false, SeekRole::None},
    {"TrackButtons[4]", "TButtonFive", Id::TrackOne + 4, "&5", Kind::TrackOne + 8,
     &P::TracksEnabled, 5, false, SeekRole::None},
    {"TrackButtons[5]", "TButtonSix", Id::TrackOne + 5, "&6", Kind::TrackOne + 10,
     &P::TracksEnabled, 6, false, SeekRole::None},
    {"TrackButtons[6]", "TButtonSeven", Id::TrackOne + 6, "&7", Kind::TrackOne + 12,
     &P::TracksEnabled, 7, false, SeekRole::None},
    {"TrackButtons[7]", "TButtonEight", Id::TrackOne + 7, "&8", Kind::TrackOne + 14,
     &P::TracksEnabled, 8, false, SeekRole::None},
    {"TrackButtons[8]", "TButtonNine", Id::TrackOne + 8, "&9", Kind::TrackOne + 16,
     &P::TracksEnabled, 9, false, SeekRole::None},
    {"TrackButtons[9]", "TButtonZero", Id::TrackZero, "&0", Kind::TrackZero, &P::TracksEnabled, 10,
     false, SeekRole::None},
    {"PowerButton", "TPowerButton", Id::Power, "E&xit", Kind::Power, nullptr, 0, false,
     SeekRole::None},
    {"EditButton", "TEditButton", Id::Edit, "Edi&t", Kind::Edit, &P::EditEnabled, 0, true,
     SeekRole::None},
    {"MinimizeButton", "TMinimizeButton", Id::Minimize, "Minimi&ze", Kind::Minimize, nullptr, 0,
     false, SeekRole::None},
    {"MenuButton", "TMenuButton", Id::Menu, "&Menu", Kind::Menu, nullptr, 0, true, SeekRole::None},
}};

} // namespace

// The view refers to a table with static storage, so buttons can keep references to its rows for
// as long as they live. The row count is part of the type: adding a button means changing it here,
// in the header and in the arrays of TPanelButtons and CreatePanelButtons.
std::span<const ButtonRow, 22> ButtonTable() {
    return kButtons;
}

// Takes the control identifier, not the kind, and the two count differently: the "3" button is
// Id::TrackOne + 2 but Kind::TrackOne + 4.
const ButtonRow* FindButtonRow(int controlId) {
    for (const ButtonRow& row : kButtons) {
        if (row.id == controlId)
            return &row;
    }
    return nullptr;
}
