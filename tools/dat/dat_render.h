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

// The bodies of show's and diff's printable sheets, without their titles and signatures.
QString showHtmlBody(const Description& d);
QString diffHtmlBody(const Comparison& c);

}  // namespace zarvo::dat
