/*
 * Carries the options between a ConfigureOptions value and an INI file, using the same keys both
 * ways. With an empty file name, Read returns the defaults and write does nothing.
 */
#include "core/util/ConfigureOptions.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kLoadLast = QStringLiteral("configure/loadLastDeck");
const QString kReformatClick = QStringLiteral("configure/reformatClick");
const QString kCheck = QStringLiteral("configure/checkBeforeRun");
const QString kHec1 = QStringLiteral("configure/hec1Program");

}  // namespace

ConfigureOptions ConfigureOptions::Read(const QString& settingsFile) {
    ConfigureOptions o;
    if (settingsFile.isEmpty()) return o;
    const QSettings s(settingsFile, QSettings::IniFormat);
    o.loadLastDeck = s.value(kLoadLast, o.loadLastDeck).toBool();
    // This option can be unset, which differs from false: a missing key assigns nothing here, and
    // write() removes the key when there is no value.
    if (s.contains(kReformatClick)) o.reformatClick = s.value(kReformatClick).toBool();
    o.checkBeforeRun = s.value(kCheck, o.checkBeforeRun).toBool();
    o.hec1Program = s.value(kHec1).toString();
    return o;
}

void ConfigureOptions::write(const QString& settingsFile) const {
    if (settingsFile.isEmpty()) return;
    QSettings s(settingsFile, QSettings::IniFormat);
    s.setValue(kLoadLast, loadLastDeck);
    if (reformatClick)
        s.setValue(kReformatClick, *reformatClick);
    else
        s.remove(kReformatClick);
    s.setValue(kCheck, checkBeforeRun);
    s.setValue(kHec1, hec1Program);
}

QString ConfigureOptions::DefaultSettingsFile() {
    // The generic location does not include an application folder, so the program's own is
    // appended.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/brimwell/brimwell.ini");
}
