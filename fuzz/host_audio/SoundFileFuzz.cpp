// Packaged clips are read from disk: any bytes must decode or be refused, never crash.
#include "host/audio/SoundFile.h"

#include <cstddef>
#include <cstdint>

// libvorbisfile 1.3.7 loses a few bytes on some broken streams it refuses; that leak is the
// library's own and out of our reach, so LeakSanitizer is told to ignore allocations made there.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto audio = Quorvane::Host::DecodeSoundFile({data, size});
    if (audio && (audio->Channels < 1 || audio->Channels > 2 || audio->Samples.empty())) {
        __builtin_trap();
    }
    return 0;
}
