// SPDX-License-Identifier: GPL-3.0-or-later
#include "dat/dat_render.h"

#include <QFileInfo>
#include <QJsonArray>

namespace zarvo::dat {

namespace {

// Renders a Description (show functions) or a Comparison (diff functions) as plain text, JSON or
// an HTML sheet. The helpers come first and are shared, so the same values and captions appear in
// each format. Text and HTML print a heading when the group changes from one entry to the next and
// so need entries already ordered by group. HTML pages are built as htmlHead, a body and
// htmlFooter; the two body functions return the middle part alone, for use inside another page.
// Text is escaped where it enters the HTML, not earlier, so the helpers' results serve text and
// JSON unchanged.
constexpr int CAPTION_WIDTH = 36;

QString dateOf(const DatFile& f) {
    return f.modified.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The size is the file's own, not the number of bytes taken from it: a 300-byte file shows 300
// here although its image holds 256.
QString fileLine(const DatFile& f) {
    // A controller has no time of change, only the time it was read.
    return QStringLiteral("%1 (%2 байт, %3 %4)")
        .arg(shownFileName(f.path))
        .arg(f.size)
        .arg(f.fromController ? QStringLiteral("прочитан") : QStringLiteral("изменён"), dateOf(f));
}

// The value as the text shows it: a drive type with its code.
QString valueText(const Entry& e) {
    // The null test on `field` comes first because bare registers have no table row. Without a
    // matching list item or without the register, the value stands alone; otherwise a raw code of
    // 5 adds "(код 5)".
    if (e.field && e.field->kind == FieldKind::DriveTypeList && e.inFile && e.choice >= 0)
        return QStringLiteral("%1 (код %2)").arg(e.value).arg(e.raw);
    return e.value;
}

QString moduleHeading(const Section& s) {
    if (!s.typeInFile) return s.name + QStringLiteral(": ") + s.typeText;
    return QStringLiteral("%1 — %2").arg(s.name, s.typeText);
}

const char* kindName(const Entry& e) {
    // Entries without a table row, such as the module count and the raw fault and input registers,
    // are all called "register".
    if (!e.field) return "register";
    switch (e.field->kind) {
        case FieldKind::ThreeStateLamp:
        case FieldKind::TwoStateLamp:
        case FieldKind::FaultLamp:
        case FieldKind::CommandLamp:
            return "lamp";
        case FieldKind::CheckBox:
            return "check";
        case FieldKind::RadioGroup:
            return "radio";
        case FieldKind::DriveTypeList:
        case FieldKind::IndexList:
            return "list";
        case FieldKind::NumberEdit:
            return "edit";
        case FieldKind::MaskBoxes:
            return "mask";
        case FieldKind::VersionLabel:
            return "label";
    }
    return "register";
}

QJsonObject entryJson(const Entry& e) {
    QJsonObject o{{"field", e.key},       {"kind", kindName(e)}, {"group", e.group},
                  {"caption", e.caption}, {"register", e.reg},   {"value", e.value},
                  {"status", e.status},   {"inFile", e.inFile}};
    // The key is present in any case and is null when no control shows the value, as for a bare
    // register or a radio group with no matching button. `label`, in contrast, is left out when
    // empty.
    o["control"] = e.control.isEmpty() ? QJsonValue() : QJsonValue(e.control);
    if (!e.label.isEmpty()) o["label"] = e.label;
    // For a field the file lacks, the raw value and the control's state would only be defaults, so
    // the object ends here and `inFile` tells why.
    if (!e.inFile) return o;
    o["raw"] = e.raw;
    const QString kind = QString::fromLatin1(kindName(e));
    // Comparing the kind's name rather than the enum lets the four lamp kinds share one test, and
    // both list kinds another.
    if (kind == "lamp") o["lamp"] = lampColorName(e.lamp);
    if (kind == "check") o["checked"] = e.checked;
    if (kind == "radio" || kind == "list") o["choice"] = e.choice;
    if (kind == "mask") o["boxes"] = QJsonArray::fromStringList(e.boxes);
    return o;
}

QJsonObject fileJson(const Description& d) {
    // The path is shown with controls off because JSON has its own escapes for them; bytes that
    // are not text still become \xFF. `bytes` is what was taken and `size` the whole file, so they
    // differ for a file over 256 bytes. The size goes in as a double, which is exact up to 2^53.
    QJsonObject o{
        {"path", shownFileName(d.file.path, false)},
        {"bytes", d.file.length},
        {"size", static_cast<double>(d.file.size)},
        {d.file.fromController ? "read" : "modified", d.file.modified.toString(Qt::ISODate)},
        {"firmware", d.firmware},
        {"registersPolled", d.map.REG_CNT}};
    const QString note = sizeNote(d.file);
    if (!note.isEmpty()) o["note"] = note;
    return o;
}

QJsonArray entriesJson(const Section& s) {
    QJsonArray fields;
    for (const Entry& e : s.entries) fields.append(entryJson(e));
    return fields;
}

QString registersPolledText(const Description& d) {
    return QStringLiteral("опрос %1 регистров").arg(d.map.REG_CNT);
}

// Text lines of a section's entries, with a heading line whenever the group changes.
void appendEntries(QString& out, const Section& s) {
    QString group;
    for (const Entry& e : s.entries) {
        // Only the previous entry's group is remembered, so a group that came back later would get
        // a second heading; moduleSection sorts the settings to prevent that.
        if (e.group != group) {
            group = e.group;
            out += QStringLiteral("  [%1]\n").arg(group);
        }
        // The negative width pads on the right: a caption and its colon fill 36 columns so that
        // the values line up. A longer caption is not cut and pushes its value to the right.
        out += QStringLiteral("    %1 %2\n").arg(e.caption + ':', -CAPTION_WIDTH).arg(valueText(e));
    }
}

// Text passes through here once on its way into markup. A second pass would turn the & of an
// entity into &amp; and show the entity itself to the reader.
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// One style for the sheet in a browser and in Qt's own rich text (which reads a subset).
const char* const SHEET_STYLE =
    "@page { size: A4; margin: 15mm 15mm 15mm 20mm; }\n"
    "body { font-family: 'Liberation Sans', Arial, sans-serif; font-size: 9pt; margin: 0; }\n"
    "h1 { font-size: 14pt; margin: 0 0 4pt 0; }\n"
    "h2 { font-size: 11pt; margin: 10pt 0 3pt 0; }\n"
    "table { width: 100%; border-collapse: collapse; }\n"
    "td, th { border: 1px solid #808080; padding: 2px 4px; vertical-align: top; "
    "text-align: left; overflow-wrap: anywhere; }\n"
    "th { background-color: #e8e8e8; }\n"
    "tr { page-break-inside: avoid; }\n"
    "p.note { font-style: italic; }\n"
    "table.sign td { border: none; padding-top: 16pt; }\n";

// Takes the title unescaped and escapes it itself, so callers pass plain text.
QString htmlHead(const QString& title) {
    // Both strings go into one arg() call, which fills the places in a single pass; with two
    // calls, a file name containing %2 in the title would be replaced by the style.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>\n%2</style></head><body>\n")
        .arg(esc(title), QString::fromLatin1(SHEET_STYLE));
}

// Width, border and spacing are given as attributes too, so the table does not depend on how much
// of the style sheet a reader supports.
const char* const TABLE_OPEN =
    "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";

QString htmlEntries(const Section& s) {
    QString out = QString::fromLatin1(TABLE_OPEN);
    QString group;
    for (const Entry& e : s.entries) {
        // A group heading is a row across both columns of the same table, so the columns keep one
        // width through the whole section.
        if (e.group != group) {
            group = e.group;
            out += QStringLiteral("<tr><th colspan=\"2\">%1</th></tr>\n").arg(esc(group));
        }
        out += QStringLiteral("<tr><td width=\"42%\">%1</td><td>%2</td></tr>\n")
                   .arg(esc(e.caption), esc(valueText(e)));
    }
    return out + QStringLiteral("</table>\n");
}

// Closes the body and html tags that htmlHead opened, so it must come last. The anchor's name is
// spelled out here and has to stay equal to KEEP_TOGETHER_ANCHOR, or the PDF would no longer keep
// the signatures on one page.
QString htmlFooter() {
    return QStringLiteral(
        "<h2><a name=\"keep-together\"></a>Подписи</h2>\n"
        "<table class=\"sign\" width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"3\">\n"
        "<tr><td width=\"35%\">Дата:</td><td>«____» ______________ 20____ г.</td></tr>\n"
        "<tr><td>Наладчик:</td><td>______________________ / ______________________ /</td></tr>\n"
        "<tr><td>Представитель заказчика:</td>"
        "<td>______________________ / ______________________ /</td></tr>\n"
        "</table>\n</body></html>\n");
}

// Gives an empty string when there is no remark, so callers can append the result without a test.
QString htmlNote(const DatFile& f) {
    const QString note = sizeNote(f);
    return note.isEmpty() ? QString() : QStringLiteral("<p class=\"note\">%1</p>\n").arg(esc(note));
}

QString writeLine(const RegisterWrite& w) {
    // The register is right-aligned in three columns to keep the lines even: register 7 going from
    // 0 to 421 starts "  7  0x0000 → 0x01A5".
    return QStringLiteral("%1  %2 → %3  %4")
        .arg(w.reg, 3)
        .arg(hexValue(w.from), hexValue(w.to), registerMeaning(w.reg));
}

// Names come from the `after` side, because `before` may hold no field at all; see changeFrom.
QString changeCaption(const FieldChange& ch) {
    return QStringLiteral("%1 / %2 / %3").arg(ch.section, ch.after.group, ch.after.caption);
}

QString changeFrom(const FieldChange& ch) {
    // Entries made from an image carry a key, so an empty one means that side has no such field,
    // and a dash is printed instead of an empty value.
    return ch.before.key.isEmpty() ? QStringLiteral("—") : valueText(ch.before);
}

QString unwrittenReason(const Comparison& c, int reg) {
    // REG_CNT is a count and registers start at 0, so with 100 polled registers number 99 is still
    // inside and 100 is the first outside.
    return reg >= c.map.REG_CNT ? QStringLiteral("вне опрашиваемых %1 регистров").arg(c.map.REG_CNT)
                                : QStringLiteral("окно берёт значение из своих элементов");
}

}  // namespace

QString showText(const Description& d) {
    QString out;
    out += QStringLiteral("Файл: %1\n").arg(fileLine(d.file));
    out += QStringLiteral("Версия прошивки: %1 (%2)\n").arg(d.firmware, registersPolledText(d));
    const QString note = sizeNote(d.file);
    if (!note.isEmpty()) out += QStringLiteral("Внимание: %1\n").arg(note);
    bool idleBefore = false;  // idle modules stand one a line, without blank lines between
    for (const Section& s : d.modules) {
        if (!s.used) {
            // One blank line opens a run of unused modules and the rest follow directly. Two
            // unused modules and then a used one give: blank, line, line, blank, heading.
            if (!idleBefore) out += '\n';
            idleBefore = true;
            out += QStringLiteral("%1: %2\n").arg(s.name, s.typeText);
            continue;
        }
        // Reset so that the next run of unused modules gets its own blank line.
        idleBefore = false;
        out += '\n' + moduleHeading(s) + '\n';
        appendEntries(out, s);
    }
    out += QStringLiteral("\n%1\n").arg(d.common.name);
    appendEntries(out, d.common);
    return out;
}

QJsonObject showJson(const Description& d) {
    QJsonArray modules;
    for (const Section& s : d.modules) {
        QJsonObject m{
            {"module", s.module},
            {"name", s.name},
            {"used", s.used},
            {"type",
             QJsonObject{{"code", s.typeCode}, {"text", s.typeText}, {"inFile", s.typeInFile}}}};
        // Unused modules stay in the array with their type but without fields, so the positions
        // still follow d.modules.
        if (s.used) m["fields"] = entriesJson(s);
        modules.append(m);
    }
    return {{"file", fileJson(d)},
            {"modules", modules},
            {"common", QJsonObject{{"name", d.common.name}, {"fields", entriesJson(d.common)}}}};
}

QString showHtml(const Description& d) {
    // The title and heading carry only the last part of the path; the full path stands in the
    // paragraph below.
    const QString name = shownFileName(QFileInfo(d.file.path).fileName());
    // The name goes in unescaped here because htmlHead escapes the title, while the heading on the
    // next line must escape it itself.
    QString out = htmlHead(QStringLiteral("Лист настроек: %1").arg(name));
    out += QStringLiteral("<h1>Лист настроек контроллера: %1</h1>\n").arg(esc(name));
    out += QStringLiteral("<p>Файл: %1<br>Дата файла: %2<br>Версия прошивки: %3</p>\n")
               .arg(esc(shownFileName(d.file.path)), esc(dateOf(d.file)), esc(d.firmware));
    return out + showHtmlBody(d) + htmlFooter();
}

QString showHtmlBody(const Description& d) {
    QString out = htmlNote(d.file);
    // Unlike showText, which leaves unused modules in their place, the sheet gathers them into one
    // paragraph after the used ones.
    QStringList idle;
    for (const Section& s : d.modules) {
        if (!s.used) {
            // Escaped piece by piece before the join, since the <br> put between the pieces must
            // remain markup.
            idle << QStringLiteral("%1: %2").arg(esc(s.name), esc(s.typeText));
            continue;
        }
        out += QStringLiteral("<h2>%1</h2>\n").arg(esc(moduleHeading(s)));
        out += htmlEntries(s);
    }
    if (!idle.isEmpty())
        out += QStringLiteral("<h2>Не используются</h2>\n<p>%1</p>\n").arg(idle.join("<br>"));
    out += QStringLiteral("<h2>%1</h2>\n").arg(esc(d.common.name));
    out += htmlEntries(d.common);
    return out;
}

QString diffText(const Comparison& c) {
    QString out;
    out += QStringLiteral("A: %1, прошивка %2\n").arg(fileLine(c.a.file), c.a.firmware);
    out += QStringLiteral("B: %1, прошивка %2\n").arg(fileLine(c.b.file), c.b.firmware);
    // Either file can bring its own size remark, so each one is printed with the name of the file
    // it concerns.
    for (const DatFile* f : {&c.a.file, &c.b.file}) {
        const QString note = sizeNote(*f);
        if (!note.isEmpty())
            out += QStringLiteral("Внимание (%1): %2\n")
                       .arg(shownFileName(QFileInfo(f->path).fileName()), note);
    }
    out += QStringLiteral("\nПоля, которые различаются (A → B):\n");
    if (c.changes.empty()) out += QStringLiteral("  нет\n");
    for (const FieldChange& ch : c.changes) {
        // All four strings are filled in one pass, so a percent sign in a caption or value is not
        // taken for a place. Status fields are marked, as the controller recorded them and they
        // are not settings.
        out += QStringLiteral("  %1: %2 → %3%4\n")
                   .arg(changeCaption(ch), changeFrom(ch), valueText(ch.after),
                        ch.after.status ? QStringLiteral(" (состояние)") : QString());
    }
    // The number of polled registers is that of A, the configuration the writes start from.
    out += QStringLiteral("\nРегистры, которые окно с A запишет при загрузке B (%1):\n")
               .arg(registersPolledText(c.a));
    if (c.writes.empty()) out += QStringLiteral("  нет\n");
    for (const RegisterWrite& w : c.writes) out += QStringLiteral("  %1\n").arg(writeLine(w));
    // This heading appears only when there is something to list, whereas the two lists above say
    // "нет" when empty.
    if (!c.unwritten.empty()) {
        out += QStringLiteral("\nРазличаются, но не записываются:\n");
        for (int reg : c.unwritten) {
            out += QStringLiteral("  %1  %2 (%3)\n")
                       .arg(reg, 3)
                       .arg(registerMeaning(reg), unwrittenReason(c, reg));
        }
    }
    // The verdict comes from differ(), not from whether the lists printed above are empty.
    out += c.differ() ? QStringLiteral("\nФайлы различаются.\n")
                      : QStringLiteral("\nФайлы совпадают во всех записываемых регистрах.\n");
    return out;
}

QJsonObject diffJson(const Comparison& c) {
    QJsonArray writes;
    for (const RegisterWrite& w : c.writes) {
        // `from` and `to` are register numbers here, while in `changes` below they are the words a
        // reader sees, with a dash for a field absent on the A side.
        writes.append(QJsonObject{{"register", w.reg},
                                  {"from", w.from},
                                  {"to", w.to},
                                  {"meaning", registerMeaning(w.reg)}});
    }
    QJsonArray unwritten;
    for (int reg : c.unwritten) {
        unwritten.append(QJsonObject{{"register", reg},
                                     {"meaning", registerMeaning(reg)},
                                     {"reason", unwrittenReason(c, reg)}});
    }
    QJsonArray changes;
    for (const FieldChange& ch : c.changes) {
        changes.append(QJsonObject{{"section", ch.section},
                                   {"field", ch.after.key},
                                   {"group", ch.after.group},
                                   {"caption", ch.after.caption},
                                   {"register", ch.after.reg},
                                   {"from", changeFrom(ch)},
                                   {"to", valueText(ch.after)},
                                   {"status", ch.after.status}});
    }
    return {{"a", fileJson(c.a)},  {"b", fileJson(c.b)}, {"registersPolled", c.map.REG_CNT},
            {"changes", changes},  {"writes", writes},   {"unwritten", unwritten},
            {"differ", c.differ()}};
}

QString diffHtml(const Comparison& c) {
    const QString a = shownFileName(QFileInfo(c.a.file.path).fileName());
    const QString b = shownFileName(QFileInfo(c.b.file.path).fileName());
    QString out = htmlHead(QStringLiteral("Изменения: %1 → %2").arg(a, b));
    out += QStringLiteral("<h1>Изменения конфигурации: %1 → %2</h1>\n").arg(esc(a), esc(b));
    // Six places are filled by one arg() call, so a path that contains %4 cannot draw in the other
    // file's name.
    out += QStringLiteral(
               "<p>A: %1, дата файла %2, версия прошивки %3<br>"
               "B: %4, дата файла %5, версия прошивки %6</p>\n")
               .arg(esc(shownFileName(c.a.file.path)), esc(dateOf(c.a.file)), esc(c.a.firmware),
                    esc(shownFileName(c.b.file.path)), esc(dateOf(c.b.file)), esc(c.b.firmware));
    return out + diffHtmlBody(c) + htmlFooter();
}

// Both size remarks come first and vanish when empty. Registers that differ but are not written
// have no table here; diffText and diffJson list them.
QString diffHtmlBody(const Comparison& c) {
    QString out = htmlNote(c.a.file) + htmlNote(c.b.file);
    out += QStringLiteral("<h2>Поля, которые различаются</h2>\n");
    // An empty list gives a single word instead of a table with nothing but its heading row.
    if (c.changes.empty()) {
        out += QStringLiteral("<p>Нет.</p>\n");
    } else {
        out += QString::fromLatin1(TABLE_OPEN) +
               QStringLiteral("<tr><th>Поле</th><th>A</th><th>B</th></tr>\n");
        for (const FieldChange& ch : c.changes) {
            out += QStringLiteral("<tr><td width=\"40%\">%1</td><td>%2</td><td>%3</td></tr>\n")
                       .arg(esc(changeCaption(ch)), esc(changeFrom(ch)), esc(valueText(ch.after)));
        }
        out += QStringLiteral("</table>\n");
    }
    out += QStringLiteral("<h2>Регистры, которые запишет загрузка B (%1)</h2>\n")
               .arg(esc(registersPolledText(c.a)));
    if (c.writes.empty()) {
        out += QStringLiteral("<p>Нет.</p>\n");
    } else {
        out += QString::fromLatin1(TABLE_OPEN) +
               QStringLiteral("<tr><th>Регистр</th><th>A</th><th>B</th><th>Что это</th></tr>\n");
        for (const RegisterWrite& w : c.writes) {
            // The hexadecimal values need no escaping, as they consist of digits, letters and the
            // 0x prefix; the meaning is ordinary text and does.
            out += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
                       .arg(w.reg)
                       .arg(hexValue(w.from), hexValue(w.to), esc(registerMeaning(w.reg)));
        }
        out += QStringLiteral("</table>\n");
    }
    return out;
}

}  // namespace zarvo::dat
