// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/dat_compare.h"

#include <algorithm>

#include "config/config_file.h"

namespace zarvo::dat {

namespace {

// Modules in their order, then the common section last. The pointers lead into `d`, which must
// outlive the result and keep its modules unchanged.
std::vector<const Section*> sectionsOf(const Description& d) {
    std::vector<const Section*> sections;
    for (const Section& s : d.modules) sections.push_back(&s);
    sections.push_back(&d.common);
    return sections;
}

}  // namespace

Image loadedOver(const Image& held, const DatFile& file) {
    Image set = held;
    // Only file.length bytes are passed on, so the rest of a short file's image array cannot
    // overwrite what `held` contains.
    loadConfigBytes(set, QByteArray(reinterpret_cast<const char*>(file.image.data()), file.length));
    return set;
}

Comparison compare(const DatFile& a, const DatFile& b) {
    Comparison c;
    c.a = describe(a);
    c.b = describe(b);
    c.map = mapSizeFor(a.image);

    // The window shows the loaded image and collects it back unchanged, so what it writes is
    // the file over A, register by register, within A's map.
    const UploadPlan plan = uploadPlan(a.image, loadedOver(a.image, b));
    c.writes = plan.writes;
    c.unwritten = plan.unwritten;

    const auto before = sectionsOf(c.a);
    const auto after = sectionsOf(c.b);
    // Sections are paired by position, which needs both descriptions to list the same modules in
    // the same order.
    for (std::size_t i = 0; i < after.size(); ++i) {
        for (const Entry& e : after[i]->entries) {
            // A field that B's file is too short to hold is no change.
            if (!e.inFile) continue;
            const auto& old = before[i]->entries;
            const auto match = std::find_if(old.begin(), old.end(),
                                            [&](const Entry& o) { return o.key == e.key; });
            // A field A lacks is still reported, with an empty Entry as its old value.
            if (match == old.end() || match->value != e.value)
                c.changes.push_back({after[i]->name, match == old.end() ? Entry{} : *match, e});
        }
    }
    return c;
}

void dropStatusChanges(Comparison& c) {
    // Only the list of changes shrinks; differ() looks at writes and unwritten, so its answer
    // stays the same.
    c.changes.erase(std::remove_if(c.changes.begin(), c.changes.end(),
                                   [](const FieldChange& ch) { return ch.after.status; }),
                    c.changes.end());
}

}  // namespace zarvo::dat
