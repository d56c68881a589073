// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMetaType>

#include "link/verdict.h"

namespace zarvo {

// One exchange as the line saw it: the request sent, the bytes that had arrived at the
// evaluation (cut or joined as they came), and what the evaluation made of them.
struct ExchangeRecord {
    qint64 msecsSinceEpoch = 0;  // when it was evaluated
    QByteArray request;
    QByteArray reply;
    Verdict verdict;
};

// The operator's counters: requests evaluated and their outcomes by group.
struct ExchangeCounts {
    int requests = 0;
    int accepted = 0;
    int confirmed = 0;
    int noReply = 0;
    int damaged = 0;
    int exceptions = 0;

    void add(VerdictKind kind) {
        ++requests;
        switch (groupOf(kind)) {
            case VerdictGroup::Accepted:
                ++accepted;
                break;
            case VerdictGroup::Confirmed:
                ++confirmed;
                break;
            case VerdictGroup::NoReply:
                ++noReply;
                break;
            case VerdictGroup::Damaged:
                ++damaged;
                break;
            case VerdictGroup::Exception:
                ++exceptions;
                break;
        }
    }
};

}  // namespace zarvo

Q_DECLARE_METATYPE(zarvo::ExchangeRecord)
