// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "image/register_image.h"
#include "journal/journal_entry.h"

namespace zarvo::ctl {

struct Request;

// What one poll of `watch` came to.
struct Poll {
    enum class Kind {
        Accepted,  // a read reply: `device` holds the registers polled
        Failed,    // no usable reply: `reason` says why, in the words of the window's exchange
        PortGone,  // the port itself failed: `reason` as the window's journal gives it
    };
    Kind kind = Kind::Failed;
    Image device{};
    QString reason;
};

// The journal entries of `watch`, made of its polls in the order and the words the window's
// journal makes them of its exchange's replies: the state changes between accepted reads, the
// link coming up (with the controller's firmware and module count the first time), the link
// going down after Exchange::LINK_HOLD failed polls in a row with the reason of the last, and
// a port that failed.
class WatchJournal {
public:
    std::vector<JournalEntry> polled(const Poll& poll, const QDateTime& when);

private:
    Image known_{};
    bool seen_ = false;
    bool up_ = false;
    int hold_ = 0;  // failed polls left before the link counts as down
};

// `watch`: polls the controller like the window until SIGINT, SIGTERM or SIGHUP and prints each
// entry of its journal as one time-stamped line, also into `--journal FILE` as the window's CSV.
int watch(const Request& request);

}  // namespace zarvo::ctl
