// Fuzz target: the particle atlas's art images, read from the game folder.
// The input is the flame image; the smoke names the same file and the gas
// wisp a missing one. An image that decodes gets a place inside the atlas
// (the smoke shares it), one that does not gets none, and the atlas is a
// power of two no larger than the images need: a file from a mod never
// makes it grow without bound.
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config.h"
#include "fuzz_dir.h"
#include "platform/files.h"
#include "render/particles.h"
#include "render/sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        config_defaults(config);
        if (!dir_make_all(fuzz_dir() + "/art")) abort();
        return fuzz_dir();
    }();
    const std::string bytes((const char*)data, size);
    if (!file_write_all(dir + "/art/flame.png", bytes)) abort();
    config.firebomb_flame_sprite = "art/flame.png";
    config.firebomb_smoke_sprite = "art/flame.png";
    config.stungas_wisp_sprite = "art/none.png";
    particle_atlas = Particle_Atlas{};
    particle_atlas_sync_in(dir);

    std::vector<u8> px;
    i64 w = 0, h = 0;
    const bool decodes = sprite_png_decode(bytes, &px, &w, &h);
    const Particle_Atlas& a = particle_atlas;
    const Particle_Place& flame = a.places[(int)Particle_Image::Flame];
    const Particle_Place& smoke = a.places[(int)Particle_Image::Smoke];
    if (a.places[(int)Particle_Image::Wisp].present) abort();
    if (!flame.present) {
        if (a.made || smoke.present || a.side != 0) abort();
        return 0;
    }
    if (!decodes || !a.made) abort();
    if (a.side < 16 || (a.side & (a.side - 1)) != 0 || a.side > 2 * std::max(w, h) + 32) abort();
    if (flame.rect[0] >= flame.rect[2] || flame.rect[1] >= flame.rect[3] || !(flame.aspect > 0)) abort();
    for (int k = 0; k < 4; k++)
        if (smoke.rect[k] != flame.rect[k]) abort();
    return 0;
}
