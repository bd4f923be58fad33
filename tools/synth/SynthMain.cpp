// Renders every sound of the store into a folder of WAV files:
//   boutique_synth [OUT_DIR]      (default: content/sounds)
#include <cstdio>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

// A sound that fails to render or save is reported and skipped, and the rest are still written;
// one failure is enough for exit code 1. The error from creating the folder is not checked here,
// as the saves would then fail.
int main(int argc, char** argv) {
    std::filesystem::path out = argc > 1 ? argv[1] : "content/sounds";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    int failed = 0;
    size_t bytes = 0;
    for (const auto& id : Engine::Synth::Identifiers()) {
        auto clip = Engine::Synth::Render(id);
        auto file = out / (id + ".wav");
        if (!clip || !clip->SaveWav(file)) {
            std::fprintf(stderr, "synth: could not write %s\n", file.string().c_str());
            ++failed;
            continue;
        }
        // Two bytes per sample plus the 44-byte WAV header.
        bytes += clip->samples().size() * 2 + 44;
        std::printf("%-28s %6.2f s\n", id.c_str(), clip->length());
    }
    std::printf("%zu sounds, %.1f KB in %s\n", Engine::Synth::Identifiers().size(), bytes / 1024.0, out.string().c_str());
    return failed ? 1 : 0;
}
