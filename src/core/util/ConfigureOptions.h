#pragma once

// What the Configure dialog sets, kept in the settings file between sessions:
// - loadLastDeck: a start without a deck on the command line opens the last deck opened;
// - reformatClick: the Mouse Click choice a start begins with; unset until the user chooses
//   in Configure (the main window then keeps its own last choice);
// - checkBeforeRun: Save and Run asks first when the deck check finds errors;
// - hec1Program: the HEC-1 program to run; empty: the one beside Brimwell. BRIMWELL_HEC1
//   still overrides it.
// An empty file name keeps them in memory only, as in tests.

#include <QString>
#include <optional>

struct ConfigureOptions {
    bool loadLastDeck = true;
    std::optional<bool> reformatClick;
    bool checkBeforeRun = true;
    QString hec1Program;

    static ConfigureOptions Read(const QString& settingsFile);
    void write(const QString& settingsFile) const;
    bool operator==(const ConfigureOptions&) const = default;

    // Where the program keeps its settings: brimwell/brimwell.ini in the user's config folder.
    static QString DefaultSettingsFile();
};
