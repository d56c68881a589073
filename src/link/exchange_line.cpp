// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/exchange_line.h"

#include <QDateTime>

namespace zarvo {

namespace {

// Formats one finished exchange as a single line of text for a log or display: local time, request
// bytes, reply bytes and a Russian wording of the verdict. exchangeLine joins the parts, and
// verdictText picks the wording by the verdict's kind, reading only the fields that kind uses. The
// functions keep no state and depend only on their arguments.
QString hexByte(int value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString exceptionName(int code) {
    switch (code) {
        case 1:
            return QStringLiteral("недопустимая функция");
        case 2:
            return QStringLiteral("недопустимый адрес");
        case 3:
            return QStringLiteral("недопустимое значение");
        case 4:
            return QStringLiteral("отказ устройства");
        default:
            // An empty name tells verdictText to show the code alone: code 2 gives "исключение 02:
            // недопустимый адрес", code 11 just "исключение 0B".
            return {};
    }
}

}  // namespace

QString verdictText(const Verdict& verdict) {
    switch (verdict.kind) {
        case VerdictKind::ReadAccepted:
            return QStringLiteral("чтение %1–%2: принят")
                .arg(verdict.firstReg)
                .arg(verdict.lastReg);
        case VerdictKind::ReadPassed:
            return QStringLiteral("чтение %1–%2: пропущен, ждёт запись")
                .arg(verdict.firstReg)
                .arg(verdict.lastReg);
        case VerdictKind::WriteConfirmed:
            return QStringLiteral("запись рег. %1 = %2: подтверждена")
                .arg(verdict.firstReg)
                .arg(verdict.value);
        case VerdictKind::Exception: {
            const QString name = exceptionName(verdict.code);
            const QString code = QStringLiteral("исключение ") + hexByte(verdict.code);
            return name.isEmpty() ? code : code + QStringLiteral(": ") + name;
        }
        case VerdictKind::Unexpected:
            return QStringLiteral("неожиданная функция %1").arg(hexByte(verdict.code));
        case VerdictKind::WrongAddress:
            // The address is printed in decimal, unlike the function and exception codes, which go
            // through hexByte: 17 reads as 17 here but as 11 there.
            return QStringLiteral("ответ от другого адреса (%1)").arg(verdict.code);
        case VerdictKind::WrongLength:
            return QStringLiteral("длина ответа не та: %1 байт вместо %2")
                .arg(verdict.length)
                .arg(verdict.expected);
        case VerdictKind::WrongEcho:
            // The echoed pair comes first and the expected pair second, so the order of the
            // arguments matters: an echo of 5 = 1 to a write of 7 = 2 reads "рег. 5 = 1 вместо
            // рег. 7 = 2".
            return QStringLiteral("эхо другой записи: рег. %1 = %2 вместо рег. %3 = %4")
                .arg(verdict.echoReg)
                .arg(verdict.echoValue)
                .arg(verdict.firstReg)
                .arg(verdict.value);
        case VerdictKind::NoReply:
            return QStringLiteral("нет ответа");
        case VerdictKind::CrcError:
            return QStringLiteral("ошибка CRC");
        case VerdictKind::TooShort:
            return QStringLiteral("ответ короткий: %1 из %2 байт")
                .arg(verdict.length)
                .arg(verdict.expected);
        case VerdictKind::TooLong:
            // Counts only the surplus: 10 bytes received with the frame ending at 8 gives 2.
            return QStringLiteral("лишние байты после ответа: %1")
                .arg(verdict.length - verdict.frameEnd);
        case VerdictKind::Joined:
            return QStringLiteral("два ответа слились");
    }
    return {};
}

QString hexBytes(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString recordTime(const ExchangeRecord& record) {
    return QDateTime::fromMSecsSinceEpoch(record.msecsSinceEpoch)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString exchangeLine(const ExchangeRecord& record) {
    QString line = recordTime(record) + QStringLiteral(" TX ") + hexBytes(record.request) +
                   QStringLiteral(" RX");
    // With no reply the separating space is left out as well, so the line reads "RX | " followed
    // by the verdict.
    if (!record.reply.isEmpty()) line += QLatin1Char(' ') + hexBytes(record.reply);
    return line + QStringLiteral(" | ") + verdictText(record.verdict);
}

}  // namespace zarvo
