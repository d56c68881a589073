// SPDX-License-Identifier: GPL-3.0-or-later
#include "ctl/ctl_scan.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "ctl/ctl_commands.h"
#include "ctl/ctl_plan.h"
#include "ctl/ctl_stop.h"
#include "image/field_codec.h"

namespace zarvo::ctl {

namespace {

using std::chrono::milliseconds;

// How far back from the moment stray bytes were noticed a request may lie that they answer:
// the slow wait, the fast probe they were noticed in, and a second for a loaded machine.
milliseconds suspectWindow(int baud) {
    // At 9600 baud: 250 + 50 + 1000 = 1300 ms.
    return milliseconds(slowProbeTimeoutMs(baud) + probeTimeoutMs(baud) + 1000);
}

QString parityName(char parity) {
    return parity == 'E'   ? QStringLiteral("even")
           : parity == 'O' ? QStringLiteral("odd")
                           : QStringLiteral("none");
}

// One controller that answered. Address, speed and parity together tell entries apart in isFound,
// so the same address at another speed is a separate find.
struct Found {
    int address;
    int baud;
    char parity;
    int stopBits;
    std::uint16_t firmware;
    int modules;
};

// The speeds and addresses of one parity that a slow pass tries again.
struct Suspects {
    char parity;
    int baud;
    std::vector<int> addresses;
};

// Scans in two passes: a fast one over every parity, speed and address asked for, then a slow one
// over the addresses that stray bytes or exception replies point to. It holds the request and the
// stop signals by reference, so both must outlive it.
class Scanner {
public:
    Scanner(const Request& q, const StopSignals& stop) : q_(q), stop_(stop) {}

    // Needs at least one speed and one parity in the request, since the line is opened with the
    // first of each.
    int run() {
        LineSettings settings = q_.line;
        settings.baud = q_.bauds.front();
        settings.parity = q_.parities.front();
        // One request per address keeps the first pass short; a silent address costs a single
        // wait.
        settings.retries = 0;
        QString error;
        if (!line_.open(settings, error)) return fail(error);
        line_.setStopFlag(StopSignals::flag());
        clock_.start();
        // A timeout given by the operator is used as it is: no suspects are gathered then, and the
        // second pass has nothing to do.
        const bool slow = !q_.timeoutGiven;
        std::vector<Suspects> again;
        for (char parity : q_.parities) {
            for (int baud : q_.bauds) {
                if (!switchTo(baud, parity, error)) return fail(error);
                line_.setTimeoutMs(q_.timeoutGiven ? q_.line.timeoutMs : probeTimeoutMs(baud));
                Suspects s{parity, baud, {}};
                if (const auto end = pass(baud, parity, q_.addresses, slow ? &s : nullptr))
                    return *end;
                // Without this wait, a slow reply to the last addresses would arrive after the
                // speed has changed and be lost. probes_ still holds this pass's requests, as it
                // is cleared only when the next pass starts.
                if (slow && line_.listen(milliseconds(slowProbeTimeoutMs(baud)))) {
                    // A late reply to the last requests of this speed.
                    for (int a : suspectsOf(probes_, elapsed(), suspectWindow(baud)))
                        addSuspect(s, a);
                }
                if (!s.addresses.empty()) again.push_back(s);
            }
        }
        // A second attempt in the slow pass: a reply a little later than the wait still
        // answers the same request sent again.
        line_.setRetries(1);
        for (const Suspects& s : again) {
            // The suspects carry their own speed and parity, because the line was left at the last
            // combination of the first pass.
            if (!switchTo(s.baud, s.parity, error)) return fail(error);
            line_.setTimeoutMs(slowProbeTimeoutMs(s.baud));
            if (const auto end = pass(s.baud, s.parity, s.addresses, nullptr)) return *end;
        }
        return finish(EXIT_OK);
    }

private:
    bool switchTo(int baud, char parity, QString& error) {
        // The first combination is already open from run(), so the port is not opened a second
        // time for it.
        if (baud == line_.settings().baud && parity == line_.settings().parity) return true;
        return line_.changeLine(baud, parity, line_.settings().stopBits, error);
    }

    milliseconds elapsed() const { return milliseconds(clock_.elapsed()); }

    // Skips an address already on the list or already found at this speed and parity.
    void addSuspect(Suspects& s, int address) {
        if (std::find(s.addresses.begin(), s.addresses.end(), address) == s.addresses.end() &&
            !isFound(address, s.baud, s.parity))
            s.addresses.push_back(address);
    }

    bool isFound(int address, int baud, char parity) const {
        return std::any_of(found_.begin(), found_.end(), [&](const Found& f) {
            return f.address == address && f.baud == baud && f.parity == parity;
        });
    }

    // Probes `addresses`; notes in `suspects` (when given) the addresses anything stray may
    // have answered. An exit code when the scan ends here.
    std::optional<int> pass(int baud, char parity, const std::vector<int>& addresses,
                            Suspects* suspects) {
        // Requests sent at an earlier speed must not become suspects at this one.
        probes_.clear();
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            // Checked before each request, so the address reported is the first one not asked in
            // this pass.
            if (stop_.raised()) return finish(stop_.exitCode(), baud, addresses[i]);
            const int address = addresses[i];
            if (progress_)
                printErr(QStringLiteral("\rпоиск: %1 бит/с, %2, адрес %3 (%4 из %5)   ")
                             .arg(baud)
                             .arg(characterFrameText(line_.settings()))
                             .arg(address)
                             .arg(i + 1)
                             .arg(addresses.size()));
            line_.setAddress(address);
            // Noted before the request goes out, so that the address being asked falls within the
            // window when its own read reports stray bytes.
            probes_.push_back({address, elapsed()});
            std::vector<std::uint16_t> values;
            const Result r = line_.read(PROBE_FIRST_REG, PROBE_REG_COUNT, values);
            if (r.outcome == Outcome::LineGone) {
                clearProgress();
                return fail(r.reason);
            }
            // Late bytes may belong to an earlier address, so all those within the window are
            // noted, not just the current one. At 9600 baud, with 50 ms per silent address, that
            // is up to about 26 addresses. An exception reply is treated alike, as it brings no
            // register values to report.
            if (suspects && (r.strayTraffic || r.outcome == Outcome::Refused))
                for (int a : suspectsOf(probes_, elapsed(), suspectWindow(baud)))
                    addSuspect(*suspects, a);
            if (r.outcome != Outcome::Done) continue;
            // The reply starts at PROBE_FIRST_REG, so each value is found by its register's
            // distance from it. The module count is the low byte alone.
            const Found f{address,
                          baud,
                          parity,
                          line_.settings().stopBits,
                          values[FIRMWARE_REG - PROBE_FIRST_REG],
                          values[MODULE_COUNT_REG - PROBE_FIRST_REG] & 0xFF};
            found_.push_back(f);
            // Text is printed as each controller is found; JSON has to wait for finish(), which
            // writes one whole document.
            if (q_.format != "json") {
                clearProgress();
                printOut(foundText(f));
            }
            if (!q_.all) return finish(EXIT_OK);
        }
        return std::nullopt;
    }

    // Parity and stop bits are named only where they differ from none and 1.
    QString foundText(const Found& f) const {
        QString text = QStringLiteral("адрес %1, %2 бит/с").arg(f.address).arg(f.baud);
        if (f.parity != 'N') text += QStringLiteral(", чётность %1").arg(parityName(f.parity));
        if (f.stopBits != 1) text += QStringLiteral(", стоп-битов %1").arg(f.stopBits);
        return text + QStringLiteral(", прошивка %1, модулей %2\n")
                          .arg(versionText(f.firmware))
                          .arg(f.modules);
    }

    void clearProgress() {
        // Overwrites the progress line with 70 blanks and returns to its start. A longer progress
        // text would need more blanks, or its end would stay on the screen.
        if (progress_) printErr(QStringLiteral("\r%1\r").arg(QString(70, ' ')));
    }

    // Ends the scan and gives the exit code. The speed and address matter only for an interrupted
    // scan, so the calls with EXIT_OK leave them out.
    int finish(int code, int baud = 0, int address = 0) {
        clearProgress();
        // Written before the exit code is looked at, so an interrupted scan still gives what it
        // found, with "complete" false.
        if (q_.format == "json") {
            QJsonArray list;
            for (const Found& f : found_)
                list.append(QJsonObject{{"address", f.address},
                                        {"baud", f.baud},
                                        {"parity", parityName(f.parity)},
                                        {"stopBits", f.stopBits},
                                        {"firmware", versionText(f.firmware)},
                                        {"modules", f.modules}});
            printOut(QString::fromUtf8(QJsonDocument(QJsonObject{{"port", q_.line.port},
                                                                 {"complete", code == EXIT_OK},
                                                                 {"found", list}})
                                           .toJson()));
        }
        if (code != EXIT_OK) {
            printErr(QStringLiteral("zarvoctl: прервано: поиск остановлен на %1 бит/с, адресе %2; "
                                    "найдено контроллеров: %3\n")
                         .arg(baud)
                         .arg(address)
                         .arg(found_.size()));
            return code;
        }
        // A scan that ran to its end without a find is not a success: it returns EXIT_DIFFERS.
        if (!found_.empty()) return EXIT_OK;
        printErr(QStringLiteral("zarvoctl: контроллер не найден на %1\n").arg(q_.line.port));
        return EXIT_DIFFERS;
    }

    const Request& q_;
    const StopSignals& stop_;
    ModbusLine line_;
    QElapsedTimer clock_;
    // The requests of the current pass in the order sent; run() reads them once more after the
    // pass has ended.
    std::vector<Probe> probes_;
    std::vector<Found> found_;
    const bool progress_ = isTerminal(stderr);
};

}  // namespace

int scan(const Request& q) {
    // Declared before the scanner, which refers to it until run() returns.
    const StopSignals stop;
    return Scanner(q, stop).run();
}

}  // namespace zarvo::ctl
