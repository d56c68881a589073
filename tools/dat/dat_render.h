// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include "dat/dat_compare.h"
#include "dat/dat_meaning.h"

namespace zarvo::dat {

// `zarvo-dat show`: the configuration as plain text, as JSON (one object per field, with the
// control that shows it in the window) and as a printable commissioning sheet.
QString showText(const Description& d);
QJsonObject showJson(const Description& d);
QString showHtml(const Description& d);

// `zarvo-dat diff`: the fields that differ and the registers the upload writes.
QString diffText(const Comparison& c);
QJsonObject diffJson(const Comparison& c);
QString diffHtml(const Comparison& c);

// Pieces of the printable sheets, for the commissioning protocol: the sheet's head with its
// style, the bodies of show and diff without their titles and signatures, the signature block
// that closes every sheet (with the end of the document), HTML escaping and a file's date.
QString sheetHead(const QString& title);
QString showHtmlBody(const Description& d);
QString diffHtmlBody(const Comparison& c);
QString sheetSignatures();
QString escaped(const QString& text);
QString fileDate(const DatFile& file);

}  // namespace zarvo::dat
