// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/limited_line_edit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace zarvo {

const QColor LimitedLineEdit::UNCOMMITTED_BASE(255, 255, 200);
const char* const LimitedLineEdit::PENDING_HINT = "Enter — записать, Esc — отменить";

LimitedLineEdit::LimitedLineEdit(int typedLimit, QWidget* parent)
    : QLineEdit(parent), typedLimit_(typedLimit) {
    setFrame(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(false);  // a drop would bypass the limit
    // The text an entry started from: the one before the first edit, whichever of the two
    // signals of that edit comes first.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        previous_ = current_;
        current_ = text;
    });
    connect(this, &QLineEdit::textEdited, this, &LimitedLineEdit::onEdited);
}

// Without a frame the style fills the whole entry with its base colour: it paints every pixel
// it owns, so the group box and the panel beneath need not repaint with it. The style's polish
// may clear the attribute; it is set again after.
bool LimitedLineEdit::event(QEvent* event) {
    const bool done = QLineEdit::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return done;
}

void LimitedLineEdit::onEdited(const QString& text) {
    if (!commitRule_) return;
    if (!uncommitted_) {
        committed_ = current_ == text ? previous_ : current_;
        setUncommitted(true);
    }
}

void LimitedLineEdit::setUncommitted(bool uncommitted) {
    uncommitted_ = uncommitted;
    if (uncommitted) {
        normalPalette_ = palette();
        QPalette marked = normalPalette_;
        marked.setColor(QPalette::Base, UNCOMMITTED_BASE);
        setPalette(marked);
        // A pause never ends an entry: the operator is told how to end it.
        normalToolTip_ = toolTip();
        const QString hint = QString::fromUtf8(PENDING_HINT);
        setToolTip(normalToolTip_.isEmpty() ? hint : normalToolTip_ + QLatin1Char('\n') + hint);
    } else {
        setPalette(normalPalette_);
        setToolTip(normalToolTip_);
    }
}

void LimitedLineEdit::showText(const QString& text) {
    if (uncommitted_) {
        committed_ = text;
        return;
    }
    if (this->text() != text) setText(text);
}

void LimitedLineEdit::commit() {
    if (!uncommitted_) return;
    before_ = committed_;
    setUncommitted(false);
    emit committed();
}

void LimitedLineEdit::rejectEntry() {
    if (uncommitted_) return;
    setText(before_);
}

void LimitedLineEdit::revert() {
    if (!uncommitted_) return;
    const QString back = committed_;
    setUncommitted(false);
    setText(back);
}

void LimitedLineEdit::focusOutEvent(QFocusEvent* event) {
    // A context menu or another popup of the field's own takes the focus only for a moment.
    if (event->reason() != Qt::PopupFocusReason) commit();
    QLineEdit::focusOutEvent(event);
}

int LimitedLineEdit::room() const {
    return typedLimit_ - (int(text().size()) - int(selectedText().size()));
}

void LimitedLineEdit::insertLimited(const QString& text) {
    const int fits = room();
    if (fits <= 0) return;
    insert(text.left(fits));
}

void LimitedLineEdit::pasteLimited(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    QString text = QApplication::clipboard()->text(mode);
    text.remove('\n').remove('\r');
    insertLimited(text);
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event) {
    if (uncommitted_ && event->key() == Qt::Key_Escape) {
        revert();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) commit();
    if (event->matches(QKeySequence::Paste)) {
        pasteLimited(QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool inserts = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (inserts && int(typed.size()) > room()) {
        event->accept();  // refused, as a full field refuses a key
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString commit = event->commitString();
    const int fits = std::max(0, room());
    if (int(commit.size()) > fits) {
        QInputMethodEvent clipped(event->preeditString(), event->attributes());
        clipped.setCommitString(commit.left(fits), event->replacementStart(),
                                event->replacementLength());
        QLineEdit::inputMethodEvent(&clipped);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void LimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the X11 selection; take it through the limit.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        pasteLimited(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LimitedLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste")) continue;
        action->disconnect();
        connect(action, &QAction::triggered, this, [this] { pasteLimited(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace zarvo
