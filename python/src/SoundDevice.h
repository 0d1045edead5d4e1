// The process's one SoundStream, which the module's recordings and playback share: the library
// creates its stream window only for the first StreamTo of the process.
#pragma once

#include "tessak/SoundStream.h"

namespace tessak::python {

class ModuleSoundStream : public SoundStream {
public:
    // Some block given to the output device has not come back done.
    bool Playing() const;
};

// Created on the home thread at the first call, and kept until the process ends.
ModuleSoundStream& Sound();

} // namespace tessak::python
