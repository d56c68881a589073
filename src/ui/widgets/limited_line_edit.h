// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QPalette>

namespace zarvo {

// A borderless single-line entry that accepts at most `typedLimit` characters from the
// keyboard, the clipboard or an input method. Text put in by the program with setText is
// shown whole, however long; the operator may then delete from it but not add to it.
// (QLineEdit::setMaxLength would truncate the program's text, so it is not used.)
//
// With the commit rule on (setCommitRule), an entry counts only once it is whole: what the
// operator types stays uncommitted, on a pale yellow background and with PENDING_HINT in its
// tooltip, until Enter or leaving the field commits it (committed()); Escape puts back the
// committed text and commits nothing. A pause never commits: a digit typed on the way to "120"
// is never taken, however long the operator looks for the next one.
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    static const QColor UNCOMMITTED_BASE;   // the background of an uncommitted entry
    static const char* const PENDING_HINT;  // how an uncommitted entry is ended

    explicit LimitedLineEdit(int typedLimit, QWidget* parent = nullptr);

    int typedLimit() const { return typedLimit_; }

    // Inserts as much of `text` at the cursor, in place of the selection, as the limit allows.
    void insertLimited(const QString& text);

    void setCommitRule(bool on) { commitRule_ = on; }
    // The operator has typed since the last commit, Escape or program text.
    bool isUncommitted() const { return uncommitted_; }
    // The text as last committed or put in by the program: what the field stands for.
    QString committedText() const { return uncommitted_ ? committed_ : text(); }
    // The program's text (a display refresh). An uncommitted entry is left as the operator is
    // typing it; the text becomes what Escape puts back.
    void showText(const QString& text);
    // Takes the entry as it stands (Enter and leaving the field do this).
    void commit();
    // Escape: the committed text back, nothing taken.
    void revert();
    // The entry just committed could not be taken: the text it replaced comes back, so that
    // the field shows what it stands for.
    void rejectEntry();

signals:
    // An entry was committed; read it with text().
    void committed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Characters that may still be inserted in place of the current selection.
    int room() const;
    void pasteLimited(QClipboard::Mode mode);
    void onEdited(const QString& text);
    void setUncommitted(bool uncommitted);

    int typedLimit_;
    bool commitRule_ = false;
    bool uncommitted_ = false;
    QString committed_;  // valid while uncommitted
    QString before_;     // the text the last committed entry replaced
    QString previous_;   // the text before the last change, for the start of an entry
    QString current_;
    QPalette normalPalette_;
    QString normalToolTip_;
};

}  // namespace zarvo
