// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <utility>
#include <vector>

#include "ui/operator/dialogs.h"

namespace zarvo::test {

// Records every box and answers questions and file dialogs from queued answers.
class FakeDialogs : public Dialogs {
public:
    // Adds to `messages` and `informativeTexts` together, so index i in one list belongs to index
    // i in the other.
    void message(MessageKind kind, const QString& text,
                 const QString& informative = QString()) override {
        messages.emplace_back(kind, text);
        informativeTexts << informative;
    }
    void closeMessage(const QString& text) override { closedMessages << text; }
    // Returns `answer` without using it up: listQuestion() reads the same flag, so a test that
    // needs two different replies must change it between the two calls.
    bool question(const QString& text) override {
        questions << text;
        return answer;
    }
    bool listQuestion(const QString& title, const QString& text, const QStringList& lines,
                      const QString& question) override {
        listQuestions.push_back({title, text, lines, question});
        return answer;
    }
    // The text and its reason share an index across the two lists.
    void fileError(const QString& text, const QString& reason) override {
        fileErrors << text;
        fileErrorReasons << reason;
    }
    // Saving and opening both log to `lastNamesOffered`, so its entries follow the order of the
    // calls, whichever dialog was asked for.
    QString saveFileName(const QString& lastName) override {
        lastNamesOffered << lastName;
        return saveName;
    }
    QString openFileName(const QString& lastName) override {
        lastNamesOffered << lastName;
        return openName;
    }

    // listQuestion() fills this by position, so a reordered field would silently swap texts.
    struct ListQuestion {
        QString title, text;
        QStringList lines;
        QString question;
    };

    std::vector<std::pair<MessageKind, QString>> messages;
    std::vector<ListQuestion> listQuestions;
    QStringList informativeTexts;  // one per message, empty where the box has none
    QStringList closedMessages;    // closeMessage's texts, in order
    QStringList questions, fileErrors, fileErrorReasons, lastNamesOffered;
    bool answer = true;  // OK
    QString saveName, openName;
};

}  // namespace zarvo::test
