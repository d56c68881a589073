// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace zarvo {

enum class MessageKind { Error, Information, Warning };

// Every message box and file dialog of the window goes through this, so that tests can
// answer them. The window's own implementation shows the toolkit's boxes.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A box with OK of the given kind (standard icon and title of that kind), with
    // `informative` as its informative text when that is not empty.
    virtual void message(MessageKind kind, const QString& text,
                         const QString& informative = QString()) = 0;
    // Closes the boxes of message() with this text that are still open, as if the operator
    // had pressed OK: what they reported is over. Nothing to do where boxes are not kept open.
    virtual void closeMessage(const QString& text) { static_cast<void>(text); }
    // A warning with OK and Cancel; true only for OK.
    virtual bool question(const QString& text) = 0;
    // A question with OK and Cancel over a list to read first: `text` above the list, each of
    // `lines` a row of it, `question` below it; true only for OK. Where no list view is kept,
    // the one question box with all three.
    virtual bool listQuestion(const QString& title, const QString& text, const QStringList& lines,
                              const QString& question) {
        static_cast<void>(title);
        const QString nl = QStringLiteral("\n");
        return this->question(text + nl + lines.join(nl) + nl + question);
    }
    // A file error: an error box titled "ZARVO" whose text names the error, ending with ".",
    // and the operating system's reason, when there is one, as the box's informative text.
    virtual void fileError(const QString& text, const QString& reason) = 0;
    // File dialogs with the filter "Configuration Data (*.dat)"; an empty result is a cancel.
    virtual QString saveFileName(const QString& lastName) = 0;
    virtual QString openFileName(const QString& lastName) = 0;
};

}  // namespace zarvo
