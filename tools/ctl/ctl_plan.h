// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "dat/dat_compare.h"
#include "image/field_table.h"
#include "image/register_image.h"

namespace zarvo::ctl {

// What zarvoctl decides, apart from the line: the speeds and addresses a scan tries, the file
// a read saves, the registers a write sends, and what a field's text stores. Pure functions.

// --- Scan ---
// Every speed of the window's list, the most common first: 9600, 19200, then the others from
// the fastest down, since a fast speed is also the cheapest to try.
std::vector<int> defaultScanBauds();
// How long a scan's first pass waits for the reply to one short read at `baud`: the request
// and the reply on the line (8 + 9 characters of 11 bits) and a prompt controller's turnaround.
int probeTimeoutMs(int baud);
// The second pass's wait: the same line time and a controller answering up to
// SLOW_CONTROLLER_MS after the request.
constexpr int SLOW_CONTROLLER_MS = 200;
int slowProbeTimeoutMs(int baud);
// One probe of a scan's first pass: the address asked and when, from the scan's start.
struct Probe {
    int address;
    std::chrono::milliseconds sentAt;
};
// The addresses of `probes` (in their order, without repeats) whose request may have been
// answered by bytes noticed at `heardAt`: those sent within `window` before it.
std::vector<int> suspectsOf(const std::vector<Probe>& probes, std::chrono::milliseconds heardAt,
                            std::chrono::milliseconds window);
// "9600,19200": listed speeds of the window's list; nothing for anything else.
std::optional<std::vector<int>> parseBauds(const QString& text);
// "1-247", "7", "1,5,10-20": addresses 1..247 in the order given, without repeats.
std::optional<std::vector<int>> parseAddresses(const QString& text);
// The registers a scan reads: the module count and the firmware version.
constexpr int PROBE_FIRST_REG = MODULE_COUNT_REG;
constexpr int PROBE_REG_COUNT = FIRMWARE_REG - MODULE_COUNT_REG + 1;

// --- Files ---
// Why a file given to write or verify is not a configuration: anything but 256 bytes. Empty
// for a file of 256 bytes.
QString fileSizeFault(qint64 size);
// "файл для прошивки 2.10, контроллер 3.05: ..." when the file's firmware register differs
// from the controller's; empty when they agree.
QString firmwareMismatch(const Image& controller, const Image& file);

// --- Images ---
// The file a save of the controller gives: the registers of its map as read, the commands
// as 0, every byte past the map 0.
Image imageToSave(const Image& read, MapSize map);
// The controller as zarvo-dat's comparison takes a file: all 256 bytes, named `name`.
dat::DatFile controllerFile(const Image& image, const QString& name);
// What the window's upload of `file` writes into a controller holding `controller`, as
// `zarvo-dat diff` computes it, without the command registers; the fields listed are those of
// the registers written. The masks of a controller that polls 96 registers are not its
// settings: it has no such registers.
dat::Comparison uploadTo(const dat::DatFile& controller, const dat::DatFile& file);
// The writes in the order zarvoctl sends them: as the window does, from the lowest register
// up, except that the controller's own network settings go last, so that a new address or
// speed takes effect only after everything else is in.
std::vector<dat::RegisterWrite> sendingOrder(const std::vector<dat::RegisterWrite>& writes);

// --- One field ---
// A field by its control's name ("TD1_0", "ADR", a radio group "ONE/TWO_3" or one of its
// buttons "TWO_3"), or a register by its number ("20"); `field` is null for a register.
struct Target {
    const FieldDesc* field = nullptr;
    int reg = -1;
    int button = -1;  // the radio button named, -1 when the name is the group's or no button
};
std::optional<Target> findTarget(const QString& name);
// Stores `text` into `image` as the window's control of the field would: numbers through the
// window's number entry, within the field's range and 0..65535, lists by item number (speeds
// also by baud, drive types by code), check boxes and lamps by да/нет, вкл/выкл or 1/0, a radio
// group named by its button name or number, a radio button named by да (select it) or нет
// (select the other of two, or keep a button not selected), mask boxes by the checked boxes'
// numbers ("0,3,10") or "нет". A register takes a whole number 0..65535. False with `error`
// (naming what the field takes) when the text stores nothing or the field is shown only.
bool storeValue(Image& image, const Target& target, const QString& text, QString& error);

}  // namespace zarvo::ctl
