// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

namespace zarvo {

// A borderless single-line entry that accepts at most `typedLimit` characters from the
// keyboard, the clipboard or an input method. Text put in by the program with setText is
// shown whole, however long; the operator may then delete from it but not add to it.
// (QLineEdit::setMaxLength would truncate the program's text, so it is not used.)
//
// With the commit rule on (setCommitRule), an entry counts only once it is whole: what the
// operator types stays uncommitted, on a pale yellow background, until Enter, leaving the
// field or IDLE_COMMIT_MS without a keystroke commits it (committed()); Escape puts back the
// committed text and commits nothing. A digit typed on the way to "120" is never taken.
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int IDLE_COMMIT_MS = 1500;
    static const QColor UNCOMMITTED_BASE;  // the background of an uncommitted entry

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
    // Takes the entry as it stands (Enter, leaving the field and the idle timer do this).
    void commit();
    // Escape: the committed text back, nothing taken.
    void revert();
    // Whether the idle timer runs, and its firing, for tests that do not wait 1.5 s.
    bool idleCommitDue() const { return idleTimer_.isActive(); }
    void fireIdleCommit();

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
    QString previous_;   // the text before the last change, for the start of an entry
    QString current_;
    QTimer idleTimer_;
    QPalette normalPalette_;
};

}  // namespace zarvo
