#pragma once

#include "ui/dialogs.h"

class QWidget;

namespace zarvo {

// The toolkit's message boxes and file dialogs.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    // The window the boxes are centred on and modal to; it may come after the dialogs.
    void setParent(QWidget* parent) { parent_ = parent; }

    // Modal, but returns at once: the exchange shows its boxes at the end of a timer tick and
    // must not be held inside that tick until the operator answers. The box deletes itself.
    void message(MessageKind kind, const QString& text,
                 const QString& informative = QString()) override;
    // Waits for the answer; the timers keep firing meanwhile.
    bool question(const QString& text) override;
    void fileError(const QString& text) override;
    QString saveFileName(const QString& lastName) override;
    QString openFileName(const QString& lastName) override;

    static constexpr const char* FILE_FILTER = "Configuration Data (*.dat)";

private:
    QWidget* parent_;
};

// Standard titles of the three kinds of box.
QString titleOf(MessageKind kind);

}  // namespace zarvo
