#include "ui/exchange_messages.h"

namespace zarvo {

const char* const PORT_ERROR_TEXT =
    "Ошибка компорта! Проверьте подключение и перезапустите программу.";
const char* const UPLOAD_DONE_TEXT = "Конфигурация загружена!";

OperatorMessage messageFor(const ExchangeEvent& event) {
    switch (event.kind) {
        case ExchangeEvent::Kind::PortFailed:
            return {MessageKind::Error, QString::fromUtf8(PORT_ERROR_TEXT)};
        case ExchangeEvent::Kind::UploadDone:
            return {MessageKind::Information, QString::fromUtf8(UPLOAD_DONE_TEXT)};
        case ExchangeEvent::Kind::WriteRefused: {
            QString text = QStringLiteral("Прибор отклонил запись регистра %1!").arg(event.reg);
            if (event.uploadAborted) text += QStringLiteral(" Загрузка конфигурации прервана.");
            return {MessageKind::Warning, text};
        }
    }
    return {MessageKind::Error, QString()};
}

}  // namespace zarvo
