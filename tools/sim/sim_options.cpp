#include "sim/sim_options.h"

#include <getopt.h>

#include <cstdlib>
#include <string_view>

namespace zarvo::sim {

const char* const USAGE =
    "usage: zarvo-sim [options] DEVICE\n"
    "A simulated drive controller: a Modbus RTU slave with 128 holding registers.\n"
    "  --address N        slave address, 1..247 (1)\n"
    "  --baud N           line speed (9600)\n"
    "  --firmware X.YY    firmware version in register 86 (3.05; 2.xx has no masks)\n"
    "  --modules N        module count in register 85, master unit included (3)\n"
    "  --image FILE       initial registers from a .dat file (256 bytes)\n"
    "  --seed N           random generator seed; not 0: random module settings (0)\n"
    "  --live             inputs change and faults come and go now and then\n"
    "  --delay-unit MS    milliseconds per unit of a delay register (1000)\n"
    "  --log FILE         write every request received, in hex, one a line\n"
    "fault switches:\n"
    "  --drop-every N     give no reply to every Nth request\n"
    "  --corrupt-every N  send every Nth reply with a wrong CRC\n"
    "  --garbage-every N  send stray bytes after every Nth reply\n"
    "  --reject-write R   answer a write of register R with an exception\n"
    "  --late MS          send every reply MS milliseconds late\n"
    "  --split B:MS       send replies in chunks of B bytes, MS milliseconds apart\n"
    "  --silent-after N   stop answering after N requests\n"
    "signals: SIGUSR1 stops answering, SIGUSR2 answers again; SIGTERM or SIGINT end it.\n";

namespace {

bool toNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// "3.05" is major 3, minor 5; "3.12" major 3, minor 12.
bool toFirmware(std::string_view text, std::uint16_t& version) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    long major = 0, minor = 0;
    const std::string majorText(text.substr(0, dot)), minorText(text.substr(dot + 1));
    if (!toNumber(majorText.c_str(), 0, 255, major) || !toNumber(minorText.c_str(), 0, 255, minor))
        return false;
    version = static_cast<std::uint16_t>(major << 8 | minor);
    return true;
}

enum Option {
    ADDRESS = 1000,
    BAUD,
    FIRMWARE,
    MODULES,
    IMAGE,
    SEED,
    LIVE,
    DELAY_UNIT,
    LOG,
    DROP,
    CORRUPT,
    GARBAGE,
    REJECT,
    LATE,
    SPLIT,
    SILENT,
    HELP
};

}  // namespace

bool parseOptions(int argc, char** argv, SimOptions& options, std::string& error) {
    static const option LONG_OPTIONS[] = {
        {"address", required_argument, nullptr, ADDRESS},
        {"baud", required_argument, nullptr, BAUD},
        {"firmware", required_argument, nullptr, FIRMWARE},
        {"modules", required_argument, nullptr, MODULES},
        {"image", required_argument, nullptr, IMAGE},
        {"seed", required_argument, nullptr, SEED},
        {"live", no_argument, nullptr, LIVE},
        {"delay-unit", required_argument, nullptr, DELAY_UNIT},
        {"log", required_argument, nullptr, LOG},
        {"drop-every", required_argument, nullptr, DROP},
        {"corrupt-every", required_argument, nullptr, CORRUPT},
        {"garbage-every", required_argument, nullptr, GARBAGE},
        {"reject-write", required_argument, nullptr, REJECT},
        {"late", required_argument, nullptr, LATE},
        {"split", required_argument, nullptr, SPLIT},
        {"silent-after", required_argument, nullptr, SILENT},
        {"help", no_argument, nullptr, HELP},
        {nullptr, 0, nullptr, 0},
    };
    optind = 1;
    opterr = 0;
    long n = 0;
    for (int option; (option = getopt_long(argc, argv, "", LONG_OPTIONS, nullptr)) != -1;) {
        const char* arg = optarg;
        bool ok = true;
        switch (option) {
            case ADDRESS:
                ok = toNumber(arg, 1, 247, n);
                options.model.address = static_cast<std::uint8_t>(n);
                break;
            case BAUD:
                ok = toNumber(arg, 50, 4000000, n);
                options.model.baud = static_cast<int>(n);
                break;
            case FIRMWARE:
                ok = toFirmware(arg, options.model.firmware);
                options.firmwareGiven = true;
                break;
            case MODULES:
                ok = toNumber(arg, 0, 255, n);
                options.model.moduleCount = static_cast<int>(n);
                options.modulesGiven = true;
                break;
            case IMAGE:
                options.imagePath = arg;
                break;
            case SEED:
                ok = toNumber(arg, 0, 0xFFFFFFFFL, n);
                options.model.seed = static_cast<std::uint32_t>(n);
                break;
            case LIVE:
                options.model.live = true;
                break;
            case DELAY_UNIT:
                ok = toNumber(arg, 0, 60000, n);
                options.model.delayUnitMs = static_cast<int>(n);
                break;
            case LOG:
                options.logPath = arg;
                break;
            case DROP:
                ok = toNumber(arg, 0, 1000000, n);
                options.faults.dropEvery = static_cast<int>(n);
                break;
            case CORRUPT:
                ok = toNumber(arg, 0, 1000000, n);
                options.faults.corruptEvery = static_cast<int>(n);
                break;
            case GARBAGE:
                ok = toNumber(arg, 0, 1000000, n);
                options.faults.garbageEvery = static_cast<int>(n);
                break;
            case REJECT:
                ok = toNumber(arg, 0, 65535, n);
                options.faults.rejectWrite = static_cast<int>(n);
                break;
            case LATE:
                ok = toNumber(arg, 0, 60000, n);
                options.faults.lateMs = static_cast<int>(n);
                break;
            case SPLIT: {
                const std::string text(arg);
                const std::size_t colon = text.find(':');
                long bytes = 0, gap = 0;
                ok = colon != std::string::npos &&
                     toNumber(text.substr(0, colon).c_str(), 1, 256, bytes) &&
                     toNumber(text.substr(colon + 1).c_str(), 0, 60000, gap);
                options.faults.splitBytes = static_cast<int>(bytes);
                options.faults.splitGapMs = static_cast<int>(gap);
                break;
            }
            case SILENT:
                ok = toNumber(arg, 0, 1L << 30, n);
                options.faults.silentAfter = n;
                break;
            case HELP:
                error.clear();
                return false;
            default:
                error = std::string("unknown option ") + argv[optind - 1];
                return false;
        }
        if (!ok) {
            error = std::string("bad value '") + arg + "' for " + argv[optind - 1];
            return false;
        }
    }
    if (optind != argc - 1) {
        error = "one serial device expected";
        return false;
    }
    options.device = argv[optind];
    return true;
}

}  // namespace zarvo::sim
