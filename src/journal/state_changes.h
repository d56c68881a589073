// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <vector>

#include "image/register_image.h"
#include "journal/journal_entry.h"

namespace zarvo {

// The state entries between two device images of consecutive accepted read replies: each
// lamp of each module whose colour changed (inputs, outputs, faults, relays, the command
// signals, the run command), the module count and the firmware, in the window's field order,
// each with the window's caption and the old and new value in the field's words. The first
// `length` bytes are compared (the map that was polled); equal images cost one comparison of
// bytes and give nothing.
std::vector<JournalEntry> stateChanges(const Image& before, const Image& after, int length,
                                       const QDateTime& when);

// The controller as first seen: its firmware and its module count, as state entries without
// an old value, so that a journal names the controller it was kept on.
std::vector<JournalEntry> identityEntries(const Image& device, const QDateTime& when);

}  // namespace zarvo
