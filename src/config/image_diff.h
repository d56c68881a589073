// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "image/register_image.h"

namespace zarvo {

// What an upload writes, and two images' differences in words: one comparison for the
// window's preview of a loaded file, zarvo-dat's diff and zarvoctl's write.

struct RegisterWrite {
    int reg;
    std::uint16_t from;
    std::uint16_t to;
};

struct UploadPlan {
    MapSize map;  // the map the exchange polls from a controller holding `held`
    // The registers the upload writes, in the order the exchange writes them: the writable
    // registers of the map in which the images differ. The command registers are never among
    // them: a file never carries a command.
    std::vector<RegisterWrite> writes;
    // Writable registers in which the images differ but which the upload leaves as they are
    // (the masks beyond the 96-register map).
    std::vector<int> unwritten;
};

// The upload of `loaded` (SET_IMG after a load) into a controller holding `held` (DEV_IMG).
UploadPlan uploadPlan(const Image& held, const Image& loaded);

// One field whose value in words differs between two images.
struct FieldDifference {
    int module;       // 0..9 or COMMON_FIELD
    QString caption;  // the window's caption of the field
    QString before;
    QString after;
};

// The fields of register `reg` that hold some of `bits` and whose words differ.
std::vector<FieldDifference> fieldDifferences(int reg, std::uint16_t bits, const Image& before,
                                              const Image& after);

// A write in words, one line per field it changes: "рег. 12 · ГЛОР-МР №1 · Задержка вкл. 1:
// 102 → 15"; a register whose fields all read the same in words as "рег. 16: 0x3615 → 0x3604".
QStringList writeLines(const RegisterWrite& write, const Image& held, const Image& loaded);

// When the images name different firmware versions: the warning in words ("файл сохранён с
// прошивкой 2.10, контроллер сообщает 3.05"); empty when they name the same.
QString firmwareWarning(const Image& held, const Image& loaded);

}  // namespace zarvo
