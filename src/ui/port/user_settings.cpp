// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/port/user_settings.h"

namespace zarvo {

namespace {

// These two names decide where the settings are kept: with another name, the values stored so far
// would no longer be found.
const char* const ORGANIZATION = "zarvo";
const char* const APPLICATION = "zarvo";

// The names are what stands in the user's file, with the part before the slash as the group.
// Renaming one orphans its stored value, and each key needs a name of its own, or two settings
// would overwrite each other.
QString nameOf(UserSettings::Key key) {
    switch (key) {
        case UserSettings::Key::Port:
            return QStringLiteral("link/port");
        case UserSettings::Key::Speed:
            return QStringLiteral("link/speed");
        case UserSettings::Key::Address:
            return QStringLiteral("link/address");
        case UserSettings::Key::Folder:
            return QStringLiteral("files/folder");
        case UserSettings::Key::WindowGeometry:
            return QStringLiteral("window/geometry");
        case UserSettings::Key::WindowState:
            return QStringLiteral("window/state");
        case UserSettings::Key::MonitorGeometry:
            return QStringLiteral("monitor/geometry");
        case UserSettings::Key::JournalGeometry:
            return QStringLiteral("journal/geometry");
        case UserSettings::Key::TestGeometry:
            return QStringLiteral("test/geometry");
        case UserSettings::Key::DelayUnit:
            return QStringLiteral("delays/unit");
    }
    return {};
}

}  // namespace

UserSettings::UserSettings()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(ORGANIZATION),
                QString::fromLatin1(APPLICATION)) {}

// A key never stored gives an invalid QVariant, which callers can tell from a stored empty text by
// isValid().
QVariant UserSettings::value(Key key) const {
    return settings_.value(nameOf(key));
}

void UserSettings::setValue(Key key, const QVariant& value) {
    const QString name = nameOf(key);
    // contains() keeps an absent key apart from a stored value that compares equal, so a first
    // write is not skipped.
    if (settings_.contains(name) && settings_.value(name) == value) return;
    settings_.setValue(name, value);
}

// Being static, it opens the same store by the same names and needs no UserSettings object. sync()
// carries the clearing out before the function returns.
void UserSettings::forget() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromLatin1(ORGANIZATION), QString::fromLatin1(APPLICATION));
    settings.clear();
    settings.sync();
}

}  // namespace zarvo
