// quorvane-sounds: writes the generated menu music and every generated cue to WAV files, for
// listening and for checks with sox. Usage: quorvane-sounds [OUTPUT_DIR] (default "sounds").
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "audio/CueRecipes.h"
#include "audio/Synth.h"
#include "host/audio/SoundFile.h"

namespace {

namespace fs = std::filesystem;
using namespace Quorvane;

// Encodes the samples as mono at Audio::SynthRate and replaces any existing file of that name. On
// failure it reports to stderr and returns false, so that main can go on with the other clips.
bool WriteClip(const fs::path& directory, std::string_view name, std::span<const float> samples) {
    const fs::path path = directory / (std::string(name) + ".wav");
    const auto bytes = Host::EncodeWav16(samples, Audio::SynthRate, 1);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Tested only after close, because buffered bytes may fail as late as the final flush. A
    // failed open also ends up here, since the stream keeps its fail state through write and
    // close.
    if (file.fail()) {
        std::fprintf(stderr, "quorvane-sounds: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s  %zu samples\n", path.c_str(), samples.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))) {
        std::fprintf(stderr, "usage: quorvane-sounds [OUTPUT_DIR]\n"
                             "Writes muzik.wav and one WAV per generated cue (22050 Hz, mono, 16-bit).\n");
        return argc > 2 ? 2 : 0;
    }
    const fs::path directory = argc == 2 ? fs::path(argv[1]) : fs::path("sounds");
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "quorvane-sounds: cannot create %s: %s\n", directory.c_str(), error.message().c_str());
        return 1;
    }
    bool ok = WriteClip(directory, "muzik", Audio::Parca());
    for (const Audio::ToneRecipe* recipe : Audio::Recipes::All) {
        // WriteClip stands left of && so that it still runs when ok is already false: one failed
        // clip does not stop the rest, yet the exit code becomes 1.
        ok = WriteClip(directory, recipe->Clip, Audio::Ton(*recipe)) && ok;
    }
    return ok ? 0 : 1;
}
