#pragma once

#include <QString>

#include "image/register_image.h"

namespace zarvo {

// What the exchange reads from the operator's side at its own moments. The window implements
// it; the tests use a recording fake.
class OperatorInput {
public:
    virtual ~OperatorInput() = default;
    // The operator's settings from the controls into `image` (SET_IMG), at every evaluation
    // of a read reply.
    virtual void CollectImage(Image& image) = 0;
    // Text of the slave address field, read at every send.
    virtual QString slaveAddressText() const = 0;
};

}  // namespace zarvo
