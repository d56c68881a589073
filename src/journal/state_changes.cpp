// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal/state_changes.h"

#include <cstring>

#include "image/field_captions.h"
#include "image/field_codec.h"

namespace zarvo {

namespace {

// The rows the state entries come from, in the field table's order, found once.
const std::vector<const FieldDesc*>& stateFields() {
    // Pointers into the field table are kept, so this holds only while fieldTable() hands out one
    // lasting table.
    static const std::vector<const FieldDesc*> fields = [] {
        std::vector<const FieldDesc*> found;
        for (const FieldDesc& f : fieldTable()) {
            if (isControllerStatus(f)) found.push_back(&f);
        }
        return found;
    }();
    return fields;
}

bool registerDiffers(const Image& a, const Image& b, int reg, int length) {
    // A field without a register has a negative number and never differs. A register whose low
    // byte lies past `length` was not polled, so it is not compared either.
    if (reg < 0 || lowByteOf(reg) >= length) return false;
    return a[highByteOf(reg)] != b[highByteOf(reg)] || a[lowByteOf(reg)] != b[lowByteOf(reg)];
}

bool changed(const FieldDesc& f, const Image& before, const Image& after) {
    // Compared as the window shows them: the version by its text, a lamp by its colour. Bits that
    // move without changing either give no entry.
    if (f.kind == FieldKind::VersionLabel) return textOf(before, f) != textOf(after, f);
    return lampColorOf(before, f) != lampColorOf(after, f);
}

}  // namespace

std::vector<JournalEntry> stateChanges(const Image& before, const Image& after, int length,
                                       const QDateTime& when) {
    std::vector<JournalEntry> entries;
    // Most reads change nothing, so the bytes are compared before any field is decoded. `length`
    // must not exceed the image's size.
    if (std::memcmp(before.data(), after.data(), static_cast<std::size_t>(length)) == 0)
        return entries;
    for (const FieldDesc* f : stateFields()) {
        // A lamp may take its colour from its own register or from its fault register, so a
        // difference in either one sends the field on to the dearer comparison in changed().
        if (!registerDiffers(before, after, f->reg, length) &&
            !registerDiffers(before, after, f->faultReg, length))
            continue;
        if (!changed(*f, before, after)) continue;
        entries.push_back(makeEntry(when, JournalKind::State, f->module, wordsOf(*f).caption,
                                    valueWords(*f, before), valueWords(*f, after)));
    }
    // The module count is no row of stateFields(), so it is compared apart, under the same rule
    // that its register was polled whole.
    if (lowByteOf(MODULE_COUNT_REG) < length && moduleCountOf(before) != moduleCountOf(after)) {
        entries.push_back(makeEntry(when, JournalKind::State, COMMON_FIELD, moduleCountCaption(),
                                    QString::number(moduleCountOf(before)),
                                    QString::number(moduleCountOf(after))));
    }
    return entries;
}

}  // namespace zarvo

namespace zarvo {

std::vector<JournalEntry> identityEntries(const Image& device, const QDateTime& when) {
    const FieldDesc& version = fieldOf(FieldId::VER, COMMON_FIELD);
    // The empty old value marks a first sighting rather than a change.
    return {makeEntry(when, JournalKind::State, COMMON_FIELD, wordsOf(version).caption, QString(),
                      valueWords(version, device)),
            makeEntry(when, JournalKind::State, COMMON_FIELD, moduleCountCaption(), QString(),
                      QString::number(moduleCountOf(device)))};
}

}  // namespace zarvo
