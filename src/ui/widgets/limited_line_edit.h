#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace zarvo {

// A borderless single-line entry that accepts at most `typedLimit` characters from the
// keyboard, the clipboard or an input method. Text put in by the program with setText is
// shown whole, however long; the operator may then delete from it but not add to it.
// (QLineEdit::setMaxLength would truncate the program's text, so it is not used.)
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LimitedLineEdit(int typedLimit, QWidget* parent = nullptr);

    int typedLimit() const { return typedLimit_; }

    // Inserts as much of `text` at the cursor, in place of the selection, as the limit allows.
    void insertLimited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Characters that may still be inserted in place of the current selection.
    int room() const;
    void pasteLimited(QClipboard::Mode mode);

    int typedLimit_;
};

}  // namespace zarvo
