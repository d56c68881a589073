#include "ui/widgets/limited_line_edit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace zarvo {

LimitedLineEdit::LimitedLineEdit(int typedLimit, QWidget* parent)
    : QLineEdit(parent), typedLimit_(typedLimit) {
    setFrame(false);
    setAcceptDrops(false);  // a drop would bypass the limit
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
    if (event->button() == Qt::MiddleButton &&
        QApplication::clipboard()->supportsSelection()) {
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
        connect(action, &QAction::triggered, this,
                [this] { pasteLimited(QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace zarvo
