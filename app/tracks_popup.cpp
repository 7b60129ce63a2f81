#include "app/tracks_popup.h"

#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"

#include <QAction>
#include <QMenu>

#include <string>

std::unique_ptr<QMenu> BuildTracksPopup(CDControl& device, KeyValueStore& store) {
    auto menu = std::make_unique<QMenu>();
    menu->addAction(QStringLiteral("Help"))->setData(TracksPopupId::Help);
    menu->addAction(QStringLiteral("Main Menu"))->setData(TracksPopupId::MainMenu);
    menu->addSeparator();

    const std::unique_ptr<StoreKey> record = store.openKey(DiscRecord::KeyPath(device.GetInfo()));
    const int32_t tracks = device.GetNumTracks();
    const int current = static_cast<int>(device.GetCurrentTrack() & 0xff);
    for (int32_t i = 0; i < tracks; ++i) {
        std::string title;
        if (record) {
            if (auto text = ReadText(*record, std::to_string(i)))
                title = std::move(*text);
        }
        QAction* item = menu->addAction(QString::fromStdString(title));
        item->setData(TracksPopupId::FirstTrack + i);
        if (i + 1 == current) {
            item->setCheckable(true);
            item->setChecked(true);
        }
    }
    if (record)
        record->close();
    return menu;
}
