#include "dat/dat_compare.h"

#include <algorithm>

#include "config/config_file.h"
#include "image/field_codec.h"

namespace zarvo::dat {

namespace {

void collectField(Image& image, const Image& shown, const FieldDesc& f) {
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
            storeLamp(image, f, lampColorOf(shown, f));
            break;
        case FieldKind::CheckBox:
            storeChecked(image, f, isCheckedIn(shown, f));
            break;
        case FieldKind::RadioGroup:
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
            storeChoice(image, f, choiceOf(shown, f));
            break;
        case FieldKind::NumberEdit:
            storeText(image, f, textOf(shown, f));
            break;
        case FieldKind::MaskBoxes: {
            std::uint16_t boxes = 0;
            for (int box = 0; box < f.choiceCount; ++box) {
                if (isMaskBoxCheckedIn(shown, f, box)) boxes |= 1u << box;
            }
            storeMaskBoxes(image, f, boxes);
            break;
        }
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
        case FieldKind::VersionLabel:
            break;
    }
}

std::vector<const Section*> sectionsOf(const Description& d) {
    std::vector<const Section*> sections;
    for (const Section& s : d.modules) sections.push_back(&s);
    sections.push_back(&d.common);
    return sections;
}

}  // namespace

Image collectedAfterShow(const Image& image) {
    Image collected = image;
    for (const FieldDesc& f : fieldTable()) {
        if (f.collected()) collectField(collected, image, f);
    }
    return collected;
}

Image collectedAfterLoad(const Image& held, const DatFile& file) {
    Image set = held;
    const QByteArray bytes(reinterpret_cast<const char*>(file.image.data()), file.length);
    applyConfigBytes(set, bytes);
    return collectedAfterShow(set);
}

Comparison compare(const DatFile& a, const DatFile& b) {
    Comparison c;
    c.a = describe(a);
    c.b = describe(b);
    c.map = mapSizeFor(a.image);

    const Image collected = collectedAfterLoad(a.image, b);
    Image loaded = a.image;
    applyConfigBytes(loaded, QByteArray(reinterpret_cast<const char*>(b.image.data()), b.length));
    for (int reg = 0; reg < MAP_116.REG_CNT; ++reg) {
        if (!isWritable(reg)) continue;
        const std::uint16_t held = registerValue(a.image, reg);
        const std::uint16_t written = registerValue(collected, reg);
        if (reg < c.map.REG_CNT && written != held) {
            c.writes.push_back({reg, held, written});
        } else if (registerValue(loaded, reg) != held) {
            c.unwritten.push_back(reg);
        }
    }

    const auto before = sectionsOf(c.a);
    const auto after = sectionsOf(c.b);
    for (std::size_t i = 0; i < after.size(); ++i) {
        for (const Entry& e : after[i]->entries) {
            if (!e.inFile) continue;
            const auto& old = before[i]->entries;
            const auto match = std::find_if(old.begin(), old.end(),
                                            [&](const Entry& o) { return o.key == e.key; });
            if (match == old.end() || match->value != e.value)
                c.changes.push_back({after[i]->name, match == old.end() ? Entry{} : *match, e});
        }
    }
    return c;
}

}  // namespace zarvo::dat
