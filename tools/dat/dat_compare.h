// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "config/image_diff.h"
#include "dat/dat_meaning.h"

namespace zarvo::dat {

// SET_IMG of a window holding `held` once `file` was loaded: the file's bytes over `held` (a
// shorter file changes only its own length of bytes), the command registers kept from `held`.
Image loadedOver(const Image& held, const DatFile& file);

using zarvo::RegisterWrite;

struct FieldChange {
    QString section;  // "ГЛОР-МР №3", "Общие"
    Entry before;
    Entry after;
};

struct Comparison {
    Description a;
    Description b;
    MapSize map;  // the map the exchange polls from a controller holding A
    // The registers the upload of B writes into a controller holding A, in the order written.
    std::vector<RegisterWrite> writes;
    // Writable registers in which the files differ but which the upload leaves as they are
    // (the masks under the 96-register map).
    std::vector<int> unwritten;
    std::vector<FieldChange> changes;  // fields B holds whose value differs from A's

    // As diff's exit status: the files differ in a writable register or the upload writes.
    bool differ() const { return !writes.empty() || !unwritten.empty(); }
};

// `a` is what the controller and the window hold, `b` the file loaded.
Comparison compare(const DatFile& a, const DatFile& b);

// `diff --settings`: the changes without what the controllers reported (lamps, faults,
// inputs), which neither an upload nor the operator sets.
void dropStatusChanges(Comparison& c);

}  // namespace zarvo::dat
