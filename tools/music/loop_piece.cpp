// zar-loop-piece IN.mid OUT.mid: the last step of building a piece of the
// game's music from its score: the MIDI file the score writer made is set to
// loop without a seam (music/smf.h, MakeLoop) and written to OUT.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/file_io.h"
#include "smf.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zar-loop-piece IN.mid OUT.mid\n");
        return 2;
    }
    std::string why;
    const std::optional<std::string> bytes = zar::ReadWholeFile(argv[1], &why);
    if (!bytes) {
        std::fprintf(stderr, "zar-loop-piece: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    std::optional<zar::midi::File> file = zar::midi::Parse(*bytes, &why);
    if (!file || !zar::midi::MakeLoop(*file, &why)) {
        std::fprintf(stderr, "zar-loop-piece: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    if (!zar::WriteFileAtomically(argv[2], zar::midi::Serialize(*file), zar::KeepBackup::No, &why)) {
        std::fprintf(stderr, "zar-loop-piece: %s: %s\n", argv[2], why.c_str());
        return 1;
    }
    return 0;
}
