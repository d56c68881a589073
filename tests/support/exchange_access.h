#pragma once

#include "link/exchange.h"

namespace zarvo::test {

// The exchange's cycle variables, for tests that look at them or must set up a state the
// cycle reaches only through many steps. Production code has no such door.
struct ExchangeState {
    Image& RX_BUF;
    Image& DEV_IMG;
    Image& SET_IMG;
    int& RX_LEN;
    bool& WR_PEND;
    int& WR_REG;
    int& LINK_CNT;
    int& FIND_CNT;
    int& REG_CNT;
    int& IMG_LEN;
    bool& LOADING;
    bool& SEND_TIM;
    bool& TIMEOUT;
};

class ExchangeAccess {
public:
    static ExchangeState stateOf(Exchange& e) {
        return {e.RX_BUF,   e.DEV_IMG, e.SET_IMG, e.RX_LEN,  e.WR_PEND,  e.WR_REG, e.LINK_CNT,
                e.FIND_CNT, e.REG_CNT, e.IMG_LEN, e.LOADING, e.SEND_TIM, e.TIMEOUT};
    }
};

inline ExchangeState stateOf(Exchange& exchange) {
    return ExchangeAccess::stateOf(exchange);
}

}  // namespace zarvo::test
