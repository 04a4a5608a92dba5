// Packaged clips are read from disk: any bytes must decode or be refused, never crash.
#include "host/audio/SoundFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto audio = Quorvane::Host::DecodeSoundFile({data, size});
    if (audio && (audio->Channels < 1 || audio->Channels > 2 || audio->Samples.empty())) {
        __builtin_trap();
    }
    return 0;
}
