// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_line.h"

#include <modbus.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

#include "config/system_error.h"
#include "link/exchange_line.h"
#include "link/port_errors.h"
#include "platform/raw_line.h"

namespace zarvo::ctl {

namespace {

using Clock = std::chrono::steady_clock;

// libmodbus's own code for a reply that is not the echo of the write sent.
constexpr int NOT_THE_ECHO = EMBBADDATA;
// How long a request waits for a line that keeps carrying stray bytes before it goes anyway.
constexpr auto BUSY_LINE_LIMIT = std::chrono::milliseconds(200);

// Errors of the port itself, after which no retry can help: the device is gone or hung up.
bool isPortFailure(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF ||
           error == ECONNRESET || error == EPIPE;
}

bool isException(int error) {
    return error > MODBUS_ENOBASE && error <= EMBXGTAR;
}

// A failed attempt that shows something other than silence came in.
bool isForeign(int error) {
    return error == EMBBADCRC || error == EMBBADSLAVE || error == EMBBADDATA || error == EMBMDATA ||
           error == EMBBADEXC || error == EMBUNKEXC;
}

// In the words of the window's exchange where it has them, so that the journal of `watch`
// gives the window's reason for a lost link; libmodbus's own texts are English.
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
        case EMBBADDATA:
            return QStringLiteral("ответ не на этот запрос");
        case EMBMDATA:
            return QStringLiteral("в ответе больше данных, чем запрошено");
        case EMBBADEXC:
        case EMBUNKEXC:
            return QStringLiteral("неизвестный код отказа в ответе");
        case ECONNRESET:
            return QStringLiteral("ответ забрала другая программа, открывшая этот порт");
        default:
            if (error > 0 && error < MODBUS_ENOBASE)
                return QStringLiteral("ошибка порта: %1").arg(systemErrorText(error));
            return QStringLiteral("неверный ответ (код %1)").arg(error);
    }
}

void sleepFor(std::chrono::microseconds span) {
    // Signals interrupt the sleep; the silence is kept all the same.
    timespec left{static_cast<time_t>(span.count() / 1000000),
                  static_cast<long>(span.count() % 1000000) * 1000};
    while (left.tv_sec > 0 || left.tv_nsec > 0) {
        timespec rest{};
        if (::nanosleep(&left, &rest) == 0) break;
        if (errno != EINTR) break;
        left = rest;
    }
}

}  // namespace

int bitsPerCharacter(const LineSettings& s) {
    return 1 + 8 + (s.parity == 'N' ? 0 : 1) + s.stopBits;
}

std::chrono::microseconds frameSilence(const LineSettings& s) {
    constexpr long FAST_LINE_SILENCE_US = 1750;
    const long us = (35L * bitsPerCharacter(s) * 100000L + s.baud - 1) / s.baud;
    return std::chrono::microseconds(s.baud > 19200 ? std::max(us, FAST_LINE_SILENCE_US) : us);
}

QString characterFrameText(const LineSettings& s) {
    return QStringLiteral("8%1%2").arg(QChar::fromLatin1(s.parity)).arg(s.stopBits);
}

QString anotherMasterNote() {
    return QStringLiteral(
        "ответы искажены или перемешаны: возможно, на линии другой ведущий (другая программа "
        "на этом порту без блокировки или второй мастер на шине)");
}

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

bool ModbusLine::changeLine(int baud, char parity, int stopBits, QString& error) {
    settings_.baud = baud;
    settings_.parity = parity;
    settings_.stopBits = stopBits;
    close();
    return connect(error);
}

bool ModbusLine::listen(std::chrono::milliseconds span) {
    if (!ctx_) return false;
    sleepFor(span);
    const int fd = modbus_get_socket(ctx_);
    if (pendingInput(fd) == 0) return false;
    dropInput(fd);
    lastTraffic_ = Clock::now();
    return true;
}

bool ModbusLine::connect(QString& error) {
    const QByteArray device = QFile::encodeName(lock_.device());
    ctx_ =
        modbus_new_rtu(device.constData(), settings_.baud, settings_.parity, 8, settings_.stopBits);
    if (!ctx_) {
        error = QStringLiteral("%1: скорость %2 не поддерживается")
                    .arg(settings_.port)
                    .arg(settings_.baud);
        return false;
    }
    if (modbus_connect(ctx_) != 0) {
        error = QStringLiteral("%1: порт не открывается: %2")
                    .arg(settings_.port, portOpenErrorText(errno));
        modbus_free(ctx_);
        ctx_ = nullptr;
        return false;
    }
    setAddress(settings_.address);
    setTimeoutMs(settings_.timeoutMs);
    lastTraffic_ = Clock::now();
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

bool ModbusLine::portAlive() const {
    // A hung-up terminal refuses its settings; a pulled adapter's device is gone.
    return QFileInfo::exists(settings_.port) && terminalAnswers(modbus_get_socket(ctx_));
}

bool ModbusLine::quietBeforeRequest() {
    const auto silence = frameSilence(settings_);
    const int fd = modbus_get_socket(ctx_);
    bool quiet = true;
    const auto start = Clock::now();
    for (;;) {
        const auto since = Clock::now() - lastTraffic_;
        if (since < silence)
            sleepFor(std::chrono::duration_cast<std::chrono::microseconds>(silence - since));
        if (pendingInput(fd) == 0) break;
        // Bytes no request of ours asked for: dropped, and the silence starts again.
        quiet = false;
        dropInput(fd);
        lastTraffic_ = Clock::now();
        if (lastTraffic_ - start > BUSY_LINE_LIMIT) break;
    }
    return quiet;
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
        if (attempt > 0 && stop_ && *stop_) {
            result.interrupted = true;
            break;
        }
        if (!quietBeforeRequest()) result.strayTraffic = true;
        ++result.attempts;
        ++requests_;
        const int rc = call();
        const int error = errno;
        lastTraffic_ = Clock::now();
        if (rc >= 0) {
            result.outcome = Outcome::Done;
            result.reason.clear();
            return result;
        }
        if (isException(error)) {
            result.outcome = Outcome::Refused;
            result.exceptionCode = error - MODBUS_ENOBASE;
            Verdict verdict;
            verdict.kind = VerdictKind::Exception;
            verdict.code = result.exceptionCode;
            result.reason = QStringLiteral("отказ контроллера, ") + verdictText(verdict);
            return result;
        }
        // A read that finds nothing after the port said it had bytes is either a hung-up
        // device or another program that took them; only the first is a lost port.
        if ((isPortFailure(error) && (error != ECONNRESET || !portAlive())) ||
            !QFileInfo::exists(settings_.port)) {
            result.outcome = Outcome::LineGone;
            result.reason = QStringLiteral("%1: порт пропал; проверьте подключение адаптера")
                                .arg(settings_.port);
            return result;
        }
        if (isForeign(error) || error == ECONNRESET) result.strayTraffic = true;
        result.reason = damageReason(error);
        // What is left of a damaged or late reply must not be taken for the next one.
        modbus_flush(ctx_);
        lastTraffic_ = Clock::now();
    }
    result.outcome = Outcome::NoReply;
    return result;
}

Result ModbusLine::read(int first, int count, std::vector<std::uint16_t>& values) {
    values.assign(static_cast<std::size_t>(count), 0);
    return run([&] { return modbus_read_registers(ctx_, first, count, values.data()); });
}

int ModbusLine::writeOnce(int reg, std::uint16_t value) {
    const std::uint8_t request[] = {
        static_cast<std::uint8_t>(settings_.address), MODBUS_FC_WRITE_SINGLE_REGISTER,
        static_cast<std::uint8_t>(reg >> 8),          static_cast<std::uint8_t>(reg & 0xFF),
        static_cast<std::uint8_t>(value >> 8),        static_cast<std::uint8_t>(value & 0xFF)};
    if (modbus_send_raw_request(ctx_, request, sizeof request) < 0) return -1;
    std::uint8_t reply[MODBUS_RTU_MAX_ADU_LENGTH];
    const int length = modbus_receive_confirmation(ctx_, reply);
    if (length < 0) return -1;
    // libmodbus gives 0 for a good frame of another address.
    if (length == 0 || reply[0] != request[0]) {
        errno = EMBBADSLAVE;
        return -1;
    }
    constexpr int EXCEPTION_LENGTH = 5, ECHO_LENGTH = 8;
    if (length == EXCEPTION_LENGTH &&
        reply[1] == (MODBUS_FC_WRITE_SINGLE_REGISTER | EXCEPTION_FLAG)) {
        errno = MODBUS_ENOBASE + reply[2];
        if (!isException(errno)) errno = EMBBADEXC;
        return -1;
    }
    if (length != ECHO_LENGTH || std::memcmp(reply, request, sizeof request) != 0) {
        errno = NOT_THE_ECHO;
        return -1;
    }
    return 1;
}

Result ModbusLine::write(int reg, std::uint16_t value) {
    return run([&] { return writeOnce(reg, value); });
}

}  // namespace zarvo::ctl
