/*
 * Translates an event of the exchange into the message for the operator: its severity, its text
 * and, for a finished upload, the list of refused registers. Nothing is displayed here; the caller
 * gets the message as a value.
 */
#include "ui/exchange_messages.h"

#include <QStringList>

namespace zarvo {

namespace {

// The informative text of the upload's end message: the registers the controller refused.
QString refusedRegistersText(const std::vector<int>& registers) {
    // With nothing refused, the end message carries no additional text.
    if (registers.empty()) return {};
    QStringList numbers;
    for (int reg : registers) numbers << QString::number(reg);
    // Registers 12 and 40 are listed as "12, 40", in the order received.
    return QStringLiteral("Прибор отклонил регистры: %1.").arg(numbers.join(QStringLiteral(", ")));
}

}  // namespace

const char* const PORT_ERROR_TEXT =
    "Ошибка компорта! Проверьте подключение и перезапустите программу.";
const char* const UPLOAD_DONE_TEXT = "Конфигурация загружена!";

OperatorMessage messageFor(const ExchangeEvent& event) {
    switch (event.kind) {
        case ExchangeEvent::Kind::PortFailed:
            return {MessageKind::Error, QString::fromUtf8(PORT_ERROR_TEXT)};
        case ExchangeEvent::Kind::UploadDone:
            // Refused registers do not raise the severity: the upload still ends with an
            // information message.
            return {MessageKind::Information, QString::fromUtf8(UPLOAD_DONE_TEXT),
                    refusedRegistersText(event.refused)};
        case ExchangeEvent::Kind::WriteRefused:
            return {MessageKind::Warning,
                    QStringLiteral("Прибор отклонил запись регистра %1!").arg(event.reg)};
    }
    // Reached only by a kind that has no case above.
    return {MessageKind::Error, QString()};
}

}  // namespace zarvo
