// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/field_tooltips.h"

#include <QStringList>

#include "image/field_captions.h"

namespace zarvo {

namespace {

// Every lamp is gray while the window has no current state for it.
const char* const GRAY = "серый — нет данных";

}  // namespace

QString lampLegend(FieldKind kind) {
    // Each lamp text ends in a placeholder that takes GRAY, so the wording for missing data is the
    // same for every kind of lamp.
    switch (kind) {
        case FieldKind::ThreeStateLamp:
            return QStringLiteral(
                       "Зелёный — выключен, красный — включён, жёлтый — "
                       "неисправность, %1.")
                .arg(QString::fromUtf8(GRAY));
        case FieldKind::TwoStateLamp:
            return QStringLiteral("Зелёный — норма (выключен), красный — активен (включён), %1.")
                .arg(QString::fromUtf8(GRAY));
        case FieldKind::FaultLamp:
            return QStringLiteral("Зелёный — норма, жёлтый — неисправность, %1.")
                .arg(QString::fromUtf8(GRAY));
        case FieldKind::CommandLamp:
            return QStringLiteral("Зелёный — команды пуска нет, красный — команда пуска, %1.")
                .arg(QString::fromUtf8(GRAY));
        // These kinds are listed rather than left to a default, so that a new kind has to be
        // sorted into one group or the other. The empty string tells fieldToolTip to add no legend
        // line.
        case FieldKind::CheckBox:
        case FieldKind::RadioGroup:
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
        case FieldKind::NumberEdit:
        case FieldKind::MaskBoxes:
        case FieldKind::VersionLabel:
            return {};
    }
    return {};
}

QString linkLampLegend() {
    // The ten failed exchanges are written out in the text, not taken from a constant, so the
    // sentence has to follow if that limit changes.
    return QStringLiteral(
        "Обмен с контроллером. Зелёный — контроллер отвечает, жёлтый — "
        "связи нет (с запуска или после десяти неудачных обменов подряд).");
}

QString linkControlHint(LinkControl control) {
    // The switch sets just the part that differs between the controls; the note about whose
    // setting it is gets appended once for all of them.
    QString what;
    switch (control) {
        case LinkControl::Port:
            what = QStringLiteral(
                "Последовательный порт компьютера, через который идёт обмен "
                "(адаптер USB–RS-485).");
            break;
        case LinkControl::Address:
            what = QStringLiteral("Адрес, по которому компьютер опрашивает контроллер (1–247).");
            break;
        case LinkControl::Speed:
            what = QStringLiteral(
                "Скорость порта компьютера, бит/с; должна совпадать со скоростью "
                "контроллера.");
            break;
    }
    // The leading line break puts the note on a line of its own below the control's description.
    return what + QStringLiteral(
                      "\nЭто настройка компьютера, а не контроллера: в контроллер она не "
                      "записывается. Собственные адрес и скорость контроллера — в группе «Сеть».");
}

QString delayUnitHint() {
    return QStringLiteral("Единица задержек; задаётся в файле настроек (см. руководство, F1)");
}

QString fieldToolTip(const FieldDesc& field) {
    const FieldWords words = wordsOf(field);
    // The lines appear in this order: description, location, then the legend for a lamp.
    QStringList lines{words.description, fieldLocation(field)};
    const QString legend = lampLegend(field.kind);
    if (!legend.isEmpty()) lines << legend;
    // Drops empty entries, so a field without a description or a location leaves no blank line in
    // the tooltip.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace zarvo
