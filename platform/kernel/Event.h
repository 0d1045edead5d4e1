/*
 * Adds a reset policy to Waitable, which keeps the signalled state: an Automatic event answers
 * true from ResetOnAcquire, a Manual one false.
 */
#pragma once

#include "kernel/Waitable.h"

namespace tessak::platform {

class Event : public Waitable {
public:
    enum class Reset { Manual, Automatic };
    Event(Reset reset, bool initiallySignalled) : reset_(reset) {
        if (initiallySignalled) Set();
    }
    void Set() { SetSignalled(true); }
    void Clear() { SetSignalled(false); }

protected:
    bool ResetOnAcquire() const override { return reset_ == Reset::Automatic; }

private:
    Reset reset_;
};

} // namespace tessak::platform
