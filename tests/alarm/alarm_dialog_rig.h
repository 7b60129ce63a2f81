#pragma once

#include "alarm/alarm_dialog.h"
#include "alarm/alarm_ids.h"
#include "catalogue/disc_catalogue.h"
#include "catalogue/disc_record.h"
#include "catalogue/store_port.h"
#include "cd/cd_control.h"
#include "core/player_state.h"
#include "panel/player_panel.h"
#include "support/player_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The alarm dialog over a whole player's panel, with the demo disc taken in and listed.
class AlarmDialogTest : public ::testing::Test {
protected:
    AlarmDialogTest() {
        player.detectDisc();
        // The data directory lives as long as the test program: start each test afresh.
        catalogue().titlesFile().replace({});
        catalogue().AddToTitlesFile();
    }

    TPlayerState& state() { return player.state(); }
    DiscCatalogue& catalogue() { return player.app().Catalogue(); }

    // Opens the dialog as the panel would, shown but not run modally.
    std::unique_ptr<TAlarm> Open() {
        auto dialog = std::make_unique<TAlarm>(
            TAlarm::Services{state(), player.device(), player.store(), &catalogue(),
                             player.prompter, &player.help, memory,
                             [this] { cancelsSeenWithAlarmOn.push_back(state().AlarmOn); }},
            &player.panel());
        dialog->show();
        return dialog;
    }

    template <typename Widget> static Widget* At(TAlarm& dialog, int id) {
        return qobject_cast<Widget*>(dialog.control(id));
    }
    static QLineEdit* TimeBox(TAlarm& d) { return At<QLineEdit>(d, AlarmId::TimeEdit); }
    static QComboBox* Discs(TAlarm& d) { return At<QComboBox>(d, AlarmId::DiscList); }
    static QComboBox* Tracks(TAlarm& d) { return At<QComboBox>(d, AlarmId::TrackList); }
    // As a click of the mouse does: a radio button that is checked already stays checked.
    static void Click(TAlarm& d, int id) { At<QAbstractButton>(d, id)->click(); }
    static bool Checked(TAlarm& d, int id) { return At<QAbstractButton>(d, id)->isChecked(); }
    static void Type(TAlarm& d, const QString& text) {
        TimeBox(d)->clear();
        QTest::keyClicks(TimeBox(d), text);
    }
    // Picks a disc in the open drop-down, which then closes.
    static void ChooseDisc(TAlarm& d, const QString& title) {
        QComboBox* discs = Discs(d);
        discs->showPopup();
        discs->setCurrentIndex(discs->findText(title, Qt::MatchExactly));
        discs->hidePopup();
    }

    // A disc record of `tracks` tracks titled "<title> 1" …, listed in the titles file.
    void AddDisc(const std::string& identity, const std::string& title, int tracks) {
        auto key = player.store().createKey(DiscRecord::KeyPath(identity));
        ASSERT_TRUE(key);
        for (int i = 0; i < tracks; ++i)
            WriteText(*key, std::to_string(i), title + ' ' + std::to_string(i + 1));
        WriteText(*key, DiscRecord::kTitle, title);
        key->close();
        catalogue().titlesFile().add(identity, title);
    }

    std::vector<QString> Items(QComboBox* list) {
        std::vector<QString> items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->itemText(i));
        return items;
    }

    TestPlayer player;
    TAlarm::Memory memory;
    // Each request to switch the armed alarm off, with AlarmOn as it stood then.
    std::vector<int> cancelsSeenWithAlarmOn;
};
