// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_choice.h"

#include <algorithm>

namespace zarvo {

namespace {

// Chooses a port name by working on lists passed in. Both the shown list and the adapter search
// sort with this comparison, so "last" means the same in each. Start-up and reopening share the
// adapter search but differ in their fallback: the last listed port against the failed name.
bool lessIgnoringCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// The name of the last adapter in the sorted list; empty when there is none.
QString lastAdapterOf(std::vector<PortEntry> present) {
    // Sorts its own copy, so the caller's order stays as it was.
    std::stable_sort(present.begin(), present.end(), [](const PortEntry& a, const PortEntry& b) {
        return lessIgnoringCase(a.name, b.name);
    });
    const auto adapter = std::find_if(present.rbegin(), present.rend(),
                                      [](const PortEntry& port) { return port.hasVendorId; });
    return adapter == present.rend() ? QString() : adapter->name;
}

bool isPresent(const QString& name, const std::vector<PortEntry>& present) {
    return std::any_of(present.begin(), present.end(),
                       [&name](const PortEntry& port) { return port.name == name; });
}

}  // namespace

QStringList portListOf(const std::vector<PortEntry>& present, const QStringList& named) {
    QStringList names;
    for (const PortEntry& port : present) names << port.name;
    // This match is case-sensitive, unlike the sort, so "com3" is added beside "COM3".
    for (const QString& name : named)
        if (!names.contains(name)) names << name;
    std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

QString startPortOf(const std::vector<PortEntry>& present, const QStringList& named,
                    const QString& remembered) {
    // A named port wins even when it is not present.
    if (!named.isEmpty()) return named.first();
    if (!remembered.isEmpty() && isPresent(remembered, present)) return remembered;
    QString adapter = lastAdapterOf(present);  // not const: returned by move
    if (!adapter.isEmpty()) return adapter;
    // With COM1, COM2 and COM10 and no adapter, the sorted list ends in COM2, which is chosen.
    const QStringList names = portListOf(present, {});
    return names.isEmpty() ? QString() : names.last();
}

QString portToReopen(const QString& failed, const std::vector<PortEntry>& present,
                     const QStringList& named) {
    const bool gone = failed.isEmpty() || (!named.contains(failed) && !isPresent(failed, present));
    if (!gone) return failed;
    QString adapter = lastAdapterOf(present);  // not const: returned by move
    // With no failed name and no adapter the result is empty.
    return adapter.isEmpty() ? failed : adapter;
}

}  // namespace zarvo
