// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_line.h"

#include <modbus.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "link/exchange_line.h"

namespace zarvo::ctl {

namespace {

// Errors of the port itself, after which no retry can help: the device is gone or hung up.
bool isPortFailure(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF ||
           error == ECONNRESET || error == EPIPE;
}

bool isException(int error) {
    return error > MODBUS_ENOBASE && error <= EMBXGTAR;
}

// In the words of the window's exchange where it has them, so that the journal of `watch`
// gives the window's reason for a lost link.
QString damageReason(int error) {
    Verdict verdict;
    switch (error) {
        case ETIMEDOUT:
            verdict.kind = VerdictKind::NoReply;
            return verdictText(verdict);
        case EMBBADCRC:
            verdict.kind = VerdictKind::CrcError;
            return verdictText(verdict);
        case EMBBADSLAVE:
            return QStringLiteral("ответ другого адреса");
        default:
            return QStringLiteral("неверный ответ (%1)")
                .arg(QString::fromLocal8Bit(modbus_strerror(error)));
    }
}

}  // namespace

ModbusLine::~ModbusLine() {
    close();
}

bool ModbusLine::open(const LineSettings& settings, QString& error) {
    close();
    settings_ = settings;
    // The lock first: a second master must not so much as set the port's speed.
    if (!lock_.acquire(settings_.port)) {
        if (!QFileInfo::exists(settings_.port))
            error =
                QStringLiteral("%1: такого порта нет (адаптер не подключён?)").arg(settings_.port);
        else if (lock_.reason().startsWith(QStringLiteral("Порт ")))  // held by another master
            error = lock_.reason();
        else
            error =
                QStringLiteral("%1: порт не открывается: %2").arg(settings_.port, lock_.reason());
        return false;
    }
    return connect(error);
}

bool ModbusLine::changeBaud(int baud, QString& error) {
    settings_.baud = baud;
    close();
    return connect(error);
}

bool ModbusLine::connect(QString& error) {
    const QByteArray device = QFile::encodeName(lock_.device());
    ctx_ = modbus_new_rtu(device.constData(), settings_.baud, 'N', 8, 1);
    if (!ctx_) {
        error = QStringLiteral("%1: скорость %2 не поддерживается")
                    .arg(settings_.port)
                    .arg(settings_.baud);
        return false;
    }
    if (modbus_connect(ctx_) != 0) {
        error = QStringLiteral("%1: порт не открывается: %2")
                    .arg(settings_.port, QString::fromLocal8Bit(modbus_strerror(errno)));
        modbus_free(ctx_);
        ctx_ = nullptr;
        return false;
    }
    setAddress(settings_.address);
    setTimeoutMs(settings_.timeoutMs);
    return true;
}

void ModbusLine::close() {
    if (!ctx_) return;
    modbus_close(ctx_);
    modbus_free(ctx_);
    ctx_ = nullptr;
}

void ModbusLine::setAddress(int address) {
    settings_.address = address;
    if (ctx_) modbus_set_slave(ctx_, address);
}

void ModbusLine::setTimeoutMs(int ms) {
    settings_.timeoutMs = ms;
    if (!ctx_) return;
    const auto us = static_cast<std::uint32_t>(ms) * 1000u;
    modbus_set_response_timeout(ctx_, us / 1000000u, us % 1000000u);
}

template <typename Call>
Result ModbusLine::run(Call call) {
    Result result;
    if (!ctx_) {
        result.outcome = Outcome::LineGone;
        result.reason = QStringLiteral("%1: порт закрыт").arg(settings_.port);
        return result;
    }
    for (int attempt = 0; attempt <= settings_.retries; ++attempt) {
        ++result.attempts;
        ++requests_;
        if (call() >= 0) {
            result.outcome = Outcome::Done;
            result.reason.clear();
            return result;
        }
        const int error = errno;
        if (isException(error)) {
            result.outcome = Outcome::Refused;
            result.exceptionCode = error - MODBUS_ENOBASE;
            Verdict verdict;
            verdict.kind = VerdictKind::Exception;
            verdict.code = result.exceptionCode;
            result.reason = QStringLiteral("отказ контроллера, ") + verdictText(verdict);
            return result;
        }
        if (isPortFailure(error) || !QFileInfo::exists(settings_.port)) {
            result.outcome = Outcome::LineGone;
            result.reason = QStringLiteral("%1: порт пропал; проверьте подключение адаптера")
                                .arg(settings_.port);
            return result;
        }
        result.reason = damageReason(error);
        // What is left of a damaged or late reply must not be taken for the next one.
        modbus_flush(ctx_);
    }
    result.outcome = Outcome::NoReply;
    return result;
}

Result ModbusLine::read(int first, int count, std::vector<std::uint16_t>& values) {
    values.assign(static_cast<std::size_t>(count), 0);
    return run([&] { return modbus_read_registers(ctx_, first, count, values.data()); });
}

Result ModbusLine::write(int reg, std::uint16_t value) {
    return run([&] { return modbus_write_register(ctx_, reg, value); });
}

}  // namespace zarvo::ctl
