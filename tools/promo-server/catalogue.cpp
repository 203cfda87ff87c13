/*
 * Turns a fixed table of invented games into records whose pictures and clips are held in memory
 * as finished PNG and MP4 bytes. Build walks the table in order, draws pictures through Picture,
 * which ends in EncodePng, and gets clips from MakeClip by way of a file in the given folder.
 * FindMedium then searches those records alone.
 */
#include "tools/promo-server/catalogue.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "tools/promo-server/clip.h"
#include "tools/promo-server/png.h"

namespace promo {

namespace {
struct Rgb {
    float r, g, b;
};

Rgb Colour(unsigned hex) {
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f};
}

/// A rounded card: a vertical gradient of the game's colour, a sun-like disc, rolling hills and a
/// road, so that every game's pictures look like its own small scene.
std::vector<uint8_t> Picture(int w, int h, unsigned tint, unsigned accent, int seed) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    Rgb a = Colour(tint), b = Colour(accent);
    float radius = std::min(w, h) * 0.12f;
    // The seed moves the disc in ten steps between 0.25 and 0.70 of the width: seed 1 gives 37 %
    // 10 = 7, so 0.25 + 0.35 = 0.6, or x = 76.8 in a 128-pixel icon.
    float sunX = w * (0.25f + 0.5f * ((seed * 37) % 10) / 10.f), sunY = h * 0.3f,
          sunR = std::min(w, h) * 0.16f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = static_cast<float>(y) / h;
            Rgb c{a.r * (1 - 0.45f * v) + 0.45f * v, a.g * (1 - 0.45f * v) + 0.3f * v,
                  a.b * (1 - 0.45f * v) + 0.2f * v};
            float dx = x - sunX, dy = y - sunY;
            // Later layers overwrite earlier ones, so this order puts the hills in front of the
            // disc and the road in front of the hills.
            if (dx * dx + dy * dy < sunR * sunR) c = {1.f, 0.93f, 0.55f};
            float hill =
                h * (0.68f + 0.06f * std::sin(x * 0.035f + seed) + 0.03f * std::sin(x * 0.11f + seed * 2));
            if (y > hill) c = {b.r * 0.9f, b.g * 0.9f, b.b * 0.9f};
            float road = h * 0.86f;
            if (y > road) {
                c = {0.22f, 0.23f, 0.27f};
                // Dashes and gaps are w / 12 pixels long, 40 at width 480. The max keeps the
                // divisor from being zero below 12 pixels.
                if (std::abs(y - (road + h * 0.07f)) < h * 0.012f && (x / std::max(1, w / 12)) % 2 == 0)
                    c = {1.f, 0.95f, 0.8f};
            }
            // Rounded corners are transparent.
            float cx = std::clamp(static_cast<float>(x), radius, w - 1 - radius);
            float cy = std::clamp(static_cast<float>(y), radius, h - 1 - radius);
            float ex = x - cx, ey = y - cy;
            // The distance is measured to the rectangle inset by the radius. In a 128-pixel icon
            // the radius is 15.36: pixel (0, 0) lies about 21.7 away and gets alpha 0, while the
            // middle of an edge lies exactly one radius away and gets 0.5.
            float alpha = std::clamp(radius + 0.5f - std::sqrt(ex * ex + ey * ey), 0.f, 1.f);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(c.r, 0.f, 1.f) * 255);
            p[1] = static_cast<uint8_t>(std::clamp(c.g, 0.f, 1.f) * 255);
            p[2] = static_cast<uint8_t>(std::clamp(c.b, 0.f, 1.f) * 255);
            p[3] = static_cast<uint8_t>(alpha * 255);
        }
    return EncodePng(w, h, px);
}

struct Recipe {
    const char* id;
    const char* name;
    const char* bundle;
    unsigned tint, accent;
    bool promoted, interstitial, video;
    const char* install;
    double rating;
    const char* ratingCount;
};

// The five promoted games must stay first: the house-ad handler picks among the first five entries
// and takes media[2], which only promoted games have.
const Recipe kGames[] = {
    {"g1", "Harbour Hopper", "com.crosstown.harbourhopper", 0x2E86DE, 0x2ECC71, true, true, true,
     "100000-500000", 4.6, "12840"},
    {"g2", "Sky Courier", "com.crosstown.skycourier", 0x8E44AD, 0xF39C12, true, true, true, "50000-100000",
     4.3, "5120"},
    {"g3", "Tiny Tram Tycoon", "com.crosstown.tinytram", 0xE67E22, 0x27AE60, true, false, false,
     "10000-50000", 4.1, "2203"},
    {"g4", "Rally Ridge", "com.crosstown.rallyridge", 0xC0392B, 0xD35400, true, true, false,
     "1000000-5000000", 4.7, "80211"},
    {"g5", "Lighthouse Keeper", "com.crosstown.lighthouse", 0x16A085, 0x34495E, true, false, false,
     "5000-10000", 3.9, "340"},
    {"u1", "Pocket Ferry", "com.crosstown.pocketferry", 0x1ABC9C, 0x2980B9, false, false, false, "1000-5000",
     4.0, "120"},
    {"u2", "Mountain Mail", "com.crosstown.mountainmail", 0x7F8C8D, 0x27AE60, false, false, false, "500", 3.8,
     "45"},
    {"u3", "Neon Night Taxi", "com.crosstown.neontaxi", 0x9B59B6, 0xE84393, false, false, false,
     "10000-50000", 4.4, "1502"},
    {"u4", "Garden Gridlock", "com.crosstown.gardengridlock", 0x6AB04C, 0xF9CA24, false, false, false,
     "5000-10000", 4.2, "610"},
    {"u5", "Snowplough Sprint", "com.crosstown.snowplough", 0x74B9FF, 0xDFE6E9, false, false, false,
     "1000-5000", 4.0, "98"},
    {"u6", "Desert Dispatch", "com.crosstown.desertdispatch", 0xE17055, 0xFDCB6E, false, false, false,
     "100-500", 3.6, "12"},
};
}  // namespace

// Clears games first, which ends the life of pointers handed out by FindMedium. When a clip fails,
// games keeps the entries finished before it.
bool Catalogue::Build(const std::filesystem::path& folder, std::string& error) {
    games.clear();
    int seed = 0, mediumId = 100;
    for (const Recipe& r : kGames) {
        Game g;
        g.id = r.id;
        g.name = r.name;
        g.bundle = r.bundle;
        g.install = r.install;
        g.rating = r.rating;
        g.ratingCount = r.ratingCount;
        g.interstitial = r.interstitial;
        g.promoted = r.promoted;
        ++seed;
        auto add = [&](int type, int w, int h, const char* ext) {
            Medium m;
            // Ids run on across games: g1 takes 101 to 105 and g2 starts at 106.
            m.id = std::to_string(++mediumId);
            m.type = type;
            m.name = std::string(r.id) + "_" + std::to_string(type) + ext;
            // Zero width leaves the bytes empty for the caller to fill, as for the clip. Adding
            // the type to the seed varies the scene between one game's pictures.
            if (w) m.bytes = Picture(w, h, r.tint, r.accent, seed + type);
            g.media.push_back(std::move(m));
        };
        add(0, 128, 128, ".png");
        if (r.promoted) {
            add(1, 480, 320, ".png");
            add(2, 300, 250, ".png");
            add(3, 640, 360, ".png");
        }
        if (r.video) {
            add(4, 0, 0, ".mp4");
            auto file = folder / g.media.back().name;
            if (!MakeClip(file, 160, 96, 2.0, r.tint, error)) return false;
            std::ifstream in(file, std::ios::binary);
            // MakeClip has closed the file by the time it returns, so the whole clip can be read
            // here.
            g.media.back().bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        games.push_back(std::move(g));
    }
    return true;
}

// The pointer refers into games and is null for an unknown name.
const Medium* Catalogue::FindMedium(const std::string& name) const {
    for (auto& g : games)
        for (auto& m : g.media)
            if (m.name == name) return &m;
    return nullptr;
}

}  // namespace promo
