/*
 * Turns field descriptors and register images into short display strings, and picks a map size
 * from an image. The functions are inline and keep no state, so each result depends on the
 * arguments and the field helpers they call. Captions come from the control name, while the other
 * three texts of a field's words stay empty.
 */
#pragma once
// Temporary stand-in for image/field_captions.h until the caption home is merged.

#include <QString>
#include <QStringList>

#include "image/field_codec.h"
#include "image/field_table.h"
#include "image/register_image.h"

namespace zarvo {

struct FieldWords {
    QString group;
    QString caption;
    QString label;
    QString description;
};

inline FieldWords wordsOf(const FieldDesc& f) {
    return {QString(), controlName(f), QString(), QString()};
}
inline QStringList choiceCaptions(const FieldDesc&) {
    return {};
}
inline QString moduleName(int module) {
    return module == COMMON_FIELD ? QStringLiteral("CTRL") : QStringLiteral("DEV_%1").arg(module);
}
inline QString valueWords(const FieldDesc& f, const Image& image) {
    // Lamps give the number of their colour, number edits and version labels their formatted text,
    // and the remaining kinds the plain field value.
    switch (f.kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
            return QString::number(static_cast<int>(lampColorOf(image, f)));
        case FieldKind::NumberEdit:
        case FieldKind::VersionLabel:
            return textOf(image, f);
        default:
            return QString::number(fieldValue(image, f));
    }
}
inline MapSize mapSizeFor(const Image& image) {
    // The comparison is strict: a high byte of 2 still gives MAP_96, and 3 gives MAP_116.
    return image[highByteOf(FIRMWARE_REG)] > 2 ? MAP_116 : MAP_96;
}

}  // namespace zarvo

namespace zarvo {
inline QString moduleCountCaptionStub() {
    return QStringLiteral("MODULE_COUNT");
}
}  // namespace zarvo
