// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/port/remembered_settings.h"

#include <QEvent>

#include "image/list_items.h"
#include "ui/operator/config_actions.h"
#include "ui/window/main_window.h"

namespace zarvo {

using Key = UserSettings::Key;

namespace {

// The speed as it is kept: the text of its entry in PCSPD.
QString speedText(int index) {
    // The index is not checked here; callers must keep it from 0 to LINE_SPEED_COUNT - 1.
    return QString::number(LINE_SPEEDS[static_cast<std::size_t>(index)].baud);
}

}  // namespace

RememberedSettings::RememberedSettings(UserSettings& settings, MainWindow& window,
                                       ConfigActions& config, PortSession& session, QObject* parent)
    : QObject(parent), settings_(settings), window_(window), config_(config) {
    // Runs before the connections and the event filter below exist, so putting the old values back
    // does not pass through them and write the settings again.
    restore();
    // The session publishes only the operator's choices here: a port it takes by itself (at
    // start-up, or an adapter back under another name) is not remembered.
    connect(&session, &PortSession::portChosen, this, [this](const QString& port) {
        // An empty name is not stored, so the last real port stays remembered.
        if (!port.isEmpty()) settings_.setValue(Key::Port, port);
    });
    connect(&session, &PortSession::speedChosen, this, [this](int index) {
        // The range check guards the table lookup in speedText; an index of -1, no selection,
        // leaves the stored speed alone.
        if (index >= 0 && index < LINE_SPEED_COUNT)
            settings_.setValue(Key::Speed, speedText(index));
    });
    connect(window_.CTRL, &ControlPanel::slaveAddressChanged, this,
            [this](const QString& text) { settings_.setValue(Key::Address, text); });
    config_.folderChosen = [this](const QString& folder) {
        settings_.setValue(Key::Folder, folder);
    };
    window_.installEventFilter(this);
}

// The geometry is restored before the filter is installed, so the moves and resizes this causes
// are not taken for the operator's. The window is then entered as not yet shown.
void RememberedSettings::rememberToolWindow(QWidget& window, UserSettings::Key key) {
    const QByteArray geometry = settings_.value(key).toByteArray();
    if (!geometry.isEmpty()) window.restoreGeometry(geometry);
    tools_[&window] = ToolWindow{key};
    window.installEventFilter(this);
}

void RememberedSettings::restore() {
    const QVariant address = settings_.value(Key::Address);
    // A stored empty address is still valid and is put back as empty; only a missing one leaves
    // the field as it was made.
    if (address.isValid()) window_.CTRL->setSlaveAddressText(address.toString());
    config_.setStartFolder(settings_.value(Key::Folder).toString());
    const QByteArray geometry = settings_.value(Key::WindowGeometry).toByteArray();
    if (!geometry.isEmpty()) window_.restoreLayout(geometry);
    const QByteArray state = settings_.value(Key::WindowState).toByteArray();
    if (!state.isEmpty()) window_.restoreState(state);
}

// A missing speed, or one that matches no entry, leaves speedIndex at its initial value. Matching
// is by text, so "9600" finds its entry even if the table's order has changed.
RememberedLink RememberedSettings::link() const {
    RememberedLink link;
    link.port = settings_.value(Key::Port).toString();
    const QVariant speed = settings_.value(Key::Speed);
    if (!speed.isValid()) return link;
    for (int index = 0; index < LINE_SPEED_COUNT; ++index)
        if (speedText(index) == speed.toString()) link.speedIndex = index;
    return link;
}

// Only observes: it returns the base class's result, so the event still reaches the window. A
// watched object may be the main window or a tool window, and each is saved by its own rule.
bool RememberedSettings::eventFilter(QObject* watched, QEvent* event) {
    const auto tool = tools_.find(watched);
    switch (event->type()) {
        case QEvent::Show:
            if (tool != tools_.end()) tool->second.shown = true;
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::Hide:
            if (watched == &window_) rememberWindow();
            // Moves and resizes that come before the first Show are skipped, so they cannot
            // overwrite the remembered place. The cast holds because tools_ is filled from QWidget
            // references alone.
            if (tool != tools_.end() && tool->second.shown)
                settings_.setValue(tool->second.key,
                                   static_cast<QWidget*>(watched)->saveGeometry());
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

void RememberedSettings::rememberWindow() {
    // Before it is first shown the window has only the geometry it was made with.
    if (!window_.isVisible()) return;
    // Both values are offered on every change; UserSettings::setValue drops the one that is
    // unchanged, so a plain move need not rewrite the state.
    settings_.setValue(Key::WindowGeometry, window_.saveGeometry());
    settings_.setValue(Key::WindowState, window_.saveState());
}

}  // namespace zarvo
