#pragma once

#include <memory>

class CDControl;
class KeyValueStore;
class QMenu;

namespace TracksPopupId {
inline constexpr int Help = 62725;
inline constexpr int MainMenu = 62726;
inline constexpr int FirstTrack = 62727; // + i for track i + 1
} // namespace TracksPopupId

// The tracks popup, built fresh for each opening: "Help", "Main Menu", a separator, then one
// item per track of the disc titled from the disc's record as the store holds it, the current
// track checked. Each action carries its id as data. Reading never creates a record: a disc
// without one gets items without titles.
std::unique_ptr<QMenu> BuildTracksPopup(CDControl& device, KeyValueStore& store);
