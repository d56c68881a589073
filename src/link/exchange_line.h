// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "link/exchange_record.h"

namespace zarvo {

// The verdict in the operator's words, as "чтение 0–115: принят" or "исключение 02:
// недопустимый адрес".
QString verdictText(const Verdict& verdict);

// Bytes as upper-case hex pairs separated by blanks, as "01 03 00 00".
QString hexBytes(const QByteArray& bytes);

// The local time of a record with milliseconds, as "2025-03-14 09:26:53.589".
QString recordTime(const ExchangeRecord& record);

// One exchange as a line of the trace file and of the monitor's saved text: the local time,
// "TX" and the request, "RX" and the reply (nothing when none came), then the verdict after
// "| ". No line end.
QString exchangeLine(const ExchangeRecord& record);

}  // namespace zarvo
