// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/change_undo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStatusBar>

#include "journal/journal_observer.h"
#include "link/exchange.h"
#include "ui/app/window_view.h"
#include "ui/widgets/limited_line_edit.h"
#include "ui/window/main_window.h"

namespace zarvo {

// Each setting the window stores reaches onCommitted through settingStored, goes into history_ and
// is put into words for the status bar. undo takes the newest change out of the history and stores
// its earlier bits through the same WindowView call, with undoing_ set so that the undo does not
// enter the history itself. An event filter on the whole application decides whether Ctrl+Z in an
// entry field reaches the action made here.
ChangeUndo::ChangeUndo(MainWindow& window, WindowView& view, Exchange& exchange,
                       JournalObserver* journal, QObject* parent)
    : QObject(parent),
      window_(window),
      view_(view),
      exchange_(exchange),
      journal_(journal),
      action_(new QAction(QStringLiteral("Отменить"), &window)) {
    action_->setObjectName("UNDO");
    action_->setShortcut(QKeySequence::Undo);
    action_->setShortcutContext(Qt::WindowShortcut);
    action_->setToolTip(
        QStringLiteral("Вернуть значение, которое контроллер хранил до последнего "
                       "изменения (Ctrl+Z)"));
    // The action sits in no menu here; its shortcut works only because the window itself holds it.
    window.addAction(action_);
    connect(action_, &QAction::triggered, this, &ChangeUndo::undo);
    connect(&view, &WindowView::settingStored, this, &ChangeUndo::onCommitted);
    qApp->installEventFilter(this);
}

bool ChangeUndo::eventFilter(QObject* watched, QEvent* event) {
    // A committed entry has no typing of its own to take back: Ctrl+Z there is this undo, not
    // the line edit's (which would put the typed text back without writing it).
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* entry = qobject_cast<LimitedLineEdit*>(watched);
    // An entry in another window, or one with uncommitted text, handles Ctrl+Z by itself.
    if (!entry || entry->window() != &window_ || entry->isUncommitted()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Undo)) return false;
    // The line edit would accept this event and so claim the keys. Left ignored and stopped here,
    // it lets Qt go on to the shortcut, which triggers action_.
    event->ignore();
    return true;
}

Image ChangeUndo::shownSetting() const {
    const CycleState& s = exchange_.state();
    Image shown = s.SET_IMG;
    // Bits marked in settingBits come from settings, the rest from SET_IMG: 0x0F with mask 0x30
    // and setting 0x20 gives 0x2F.
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i] = static_cast<std::uint8_t>((shown[i] & ~s.settingBits[i]) |
                                             (s.settings[i] & s.settingBits[i]));
    return shown;
}

void ChangeUndo::onCommitted(int reg, std::uint16_t bits, std::uint16_t value) {
    if (undoing_) return;  // taking a change back is no change to take back later
    const Image& device = exchange_.deviceImage();
    const std::optional<SettingChange> change = history_.committed(reg, bits, value, device);
    if (!change) return;
    const QStringList words =
        changeSentences(reg, bits, withChange(device, reg, bits, change->before),
                        withChange(device, reg, bits, change->after));
    say(words.join(QStringLiteral("; ")));
}

void ChangeUndo::undo() {
    const std::optional<SettingChange> change = history_.takeLast();
    if (!change) {
        say(QStringLiteral("Нечего отменять"));
        return;
    }
    // Copied before the store, so that the journal and the message still have the state being
    // undone.
    const Image from = shownSetting();
    const Image to = withChange(from, change->reg, change->bits, change->before);
    // As the operator's changes go, so that whoever follows them hears of this one too.
    undoing_ = true;
    view_.storeSetting(change->reg, change->bits, change->before);
    undoing_ = false;
    view_.showSettings(to);
    if (journal_) journal_->undoGiven(change->reg, change->bits, from, to);
    const QStringList words = changeSentences(change->reg, change->bits, from, to);
    say(QStringLiteral("Отменено: ") + words.join(QStringLiteral("; ")));
}

void ChangeUndo::say(const QString& text) {
    lastMessage_ = text;
    window_.statusBar()->showMessage(text, MESSAGE_MS);
}

}  // namespace zarvo
