// SPDX-License-Identifier: GPL-3.0-or-later
// zarvo-sim: a simulated drive controller on a serial line, for the demo and the tests.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/stop_signals.h"
#include "sim/controller_model.h"
#include "sim/rtu_slave.h"
#include "sim/sim_options.h"

namespace {

// Parses the command line, builds the controller model and gives it to the slave, whose loop then
// answers the line until it ends. An image is read before the model is built, because its module
// count and firmware may feed the settings, and is loaded into the model afterwards. The two flags
// go to the signal setup and to the slave's loop. A bad option or image exits with 2, a line or
// log that does not open with 1.
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t silenceRequested = 0;

void installSignals() {
    zarvo::flagStopSignals(stopRequested);
    zarvo::flagUserSignals(silenceRequested);
    zarvo::ignoreBrokenPipes();
}

// The size must match exactly, and `image` is written only after both checks pass, so a refused
// file leaves it as it was.
bool readImage(const std::string& path, zarvo::Image& image) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and do not touch its state, so this test
    // catches a file that failed to open.
    if (!file.eof() && !file.good()) return false;
    if (bytes.size() != image.size()) return false;
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return true;
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zarvo;
    sim::SimOptions options;
    std::string error;
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    switch (sim::parseOptions(arguments, options, error)) {
        case sim::SimCommand::Run:
            break;
        case sim::SimCommand::Help:
        case sim::SimCommand::Version:
            // For help and version `error` holds the text to print, not a fault, so it goes to
            // stdout.
            std::fputs(error.c_str(), stdout);
            return 0;
        case sim::SimCommand::Error:
            std::fprintf(stderr, "zarvo-sim: %s\nПодробнее: zarvo-sim --help\n", error.c_str());
            return 2;
    }

    Image initial{};
    if (!options.imagePath.empty()) {
        if (!readImage(options.imagePath, initial)) {
            std::fprintf(stderr, "zarvo-sim: %s: не файл конфигурации .dat из 256 байт\n",
                         options.imagePath.c_str());
            return 2;
        }
        // The file's module count and firmware hold unless the command line names them.
        if (options.modulesGiven)
            setRegisterValue(initial, MODULE_COUNT_REG,
                             static_cast<std::uint16_t>(options.model.moduleCount));
        else
            options.model.moduleCount = moduleCountOf(initial);
        if (options.firmwareGiven)
            setRegisterValue(initial, FIRMWARE_REG, options.model.firmware);
        else
            options.model.firmware = registerValue(initial, FIRMWARE_REG);
    }
    sim::ControllerModel model(options.model, nowMs());
    // Loading replaces the registers the constructor set up, so it has to come after construction.
    if (!options.imagePath.empty()) model.load(initial);
    if (options.faults.rejectWrite >= 0) model.refuseWrites({options.faults.rejectWrite});

    installSignals();
    sim::RtuSlave slave(options, model);
    if (!slave.open(error)) {
        std::fprintf(stderr, "zarvo-sim: %s\n", error.c_str());
        return 1;
    }
    // Firmware 0x0305 prints as 3.05: the high byte is 3, and the low byte 5 is padded to two
    // digits.
    std::fprintf(stderr, "zarvo-sim: адрес %d, %d бит/с, прошивка %d.%02d, модулей %d, линия %s\n",
                 options.model.address, options.model.baud, options.model.firmware >> 8,
                 options.model.firmware & 0xFF, options.model.moduleCount, options.device.c_str());
    return slave.run(stopRequested, silenceRequested);
}
