// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/operator/exchange_messages.h"

#include <QStringList>

namespace zarvo {

namespace {

// The informative text of the upload's end message: the registers the controller refused.
QString refusedRegistersText(const std::vector<int>& registers) {
    if (registers.empty()) return {};
    QStringList numbers;
    for (int reg : registers) numbers << QString::number(reg);
    return QStringLiteral("Прибор отклонил регистры: %1.").arg(numbers.join(QStringLiteral(", ")));
}

}  // namespace

const char* const PORT_ERROR_TEXT = "Ошибка компорта! Проверьте подключение.";
const char* const PORT_REOPEN_TEXT = "Программа сама откроет порт снова, как только он появится.";
const char* const UPLOAD_DONE_TEXT = "Конфигурация загружена!";

QString portFailureLine(const ExchangeEvent& event) {
    if (event.port.isEmpty() && event.reason.isEmpty()) return {};
    // A phrase is in lower case; a sentence begins with a capital and names its port.
    if (!event.reason.isEmpty() && event.reason.front().isUpper()) return event.reason;
    return QStringLiteral("%1: %2").arg(event.port, event.reason);
}

OperatorMessage messageFor(const ExchangeEvent& event) {
    switch (event.kind) {
        case ExchangeEvent::Kind::PortFailed: {
            // Which port and why, as the system says it; then that the program retries.
            QStringList lines{QString::fromUtf8(PORT_REOPEN_TEXT)};
            const QString why = portFailureLine(event);
            if (!why.isEmpty()) lines.prepend(why);
            return {MessageKind::Error, QString::fromUtf8(PORT_ERROR_TEXT),
                    lines.join(QLatin1Char('\n'))};
        }
        case ExchangeEvent::Kind::UploadDone:
            return {MessageKind::Information, QString::fromUtf8(UPLOAD_DONE_TEXT),
                    refusedRegistersText(event.refused)};
        case ExchangeEvent::Kind::WriteRefused:
            return {MessageKind::Warning,
                    QStringLiteral("Прибор отклонил запись регистра %1!").arg(event.reg),
                    QString()};
    }
    return {MessageKind::Error, QString(), QString()};
}

}  // namespace zarvo
