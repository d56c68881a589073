// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace zarvo {

// What the exchange reads from the operator's side at its own moments. The window implements
// it; the tests use a recording fake. The operator's settings are not read here: each change
// is handed to the exchange as it is made (Exchange::storeSetting).
class OperatorInput {
public:
    virtual ~OperatorInput() = default;
    // Text of the slave address field, read at every send.
    virtual QString slaveAddressText() const = 0;
};

}  // namespace zarvo
