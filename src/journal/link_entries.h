// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include "journal/journal_entry.h"

namespace zarvo {

// The link's entries, in the journal's words, for the window and the command-line master.

// The link came up: "связь с контроллером: нет → есть".
JournalEntry linkUpEntry(const QDateTime& when);
// The link went down for `reason` (the verdict of the exchange that lost it, or a port's
// failure): "связь с контроллером: есть → нет — нет ответа". `wasUp` false: it never came up,
// "связь с контроллером: нет — ошибка порта ...".
JournalEntry linkDownEntry(const QDateTime& when, const QString& reason, bool wasUp = true);
// The reason of a port that failed: "ошибка порта /dev/ttyUSB0: порт пропал: ...".
QString portFailedNote(const QString& port, const QString& reason);

}  // namespace zarvo
