// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <optional>

#include "fake_port.h"
#include "link/port_control.h"
#include "link/port_enumerator.h"

namespace zarvo::test {

// A FakePort that can be named, set to a speed, opened and closed, and that fails reads and
// writes while closed, as the serial port does. Opening fails for names in `missing`, or for
// every name while `failOpen` is set.
class FakeSerialPort : public FakePort, public PortControl {
public:
    bool write(const std::uint8_t* bytes, int count) override {
        return open_ && FakePort::write(bytes, count);
    }
    int read(std::uint8_t* bytes, int maxCount) override {
        return open_ ? FakePort::read(bytes, maxCount) : -1;
    }
    void setPortName(const QString& name) override {
        name_ = name;
        calls << "name " + name;
    }
    QString portName() const override { return name_; }
    bool setBaudRate(int baud) override {
        calls << "baud " + QString::number(baud);
        if (failBaud) return false;
        baud_ = baud;
        return true;
    }
    int baudRate() const override { return baud_; }
    bool open() override {
        calls << "open";
        open_ = !failOpen && !name_.isEmpty() && !missing.contains(name_);
        return open_;
    }
    void close() override {
        calls << "close";
        open_ = false;
    }
    bool isOpen() const override { return open_; }

    QStringList calls;  // "name X", "baud N", "open", "close" in order
    QStringList missing;
    bool failOpen = false;
    bool failBaud = false;

private:
    QString name_;
    int baud_ = 9600;
    bool open_ = false;
};

// Hands out a fixed list of port names, or fails like an unreadable system list. The names in
// `adapters` report a vendor identifier, as USB adapters do.
class FakePortEnumerator : public PortEnumerator {
public:
    std::optional<std::vector<PortEntry>> serialPorts() override {
        ++reads;
        if (fail) return std::nullopt;
        std::vector<PortEntry> ports;
        for (const QString& name : names) ports.push_back({name, adapters.contains(name)});
        return ports;
    }
    QStringList names;
    QStringList adapters;
    bool fail = false;
    int reads = 0;
};

}  // namespace zarvo::test
