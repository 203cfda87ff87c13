#pragma once
// The invented games that the development server promotes, with their pictures and clips made in code.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace promo {

struct Medium {
    std::string id;
    int type = 0;      ///< 0 icon, 1 interstitial, 2 rectangle, 3 full screen, 4 short video
    std::string name;  ///< file name, also its address under /media/
    std::vector<uint8_t> bytes;
};

struct Game {
    std::string id, name, price, install, ratingCount, bundle;
    double rating = 0;
    bool interstitial = false;
    bool promoted = true;
    std::vector<Medium> media;
};

struct Catalogue {
    std::vector<Game> games;
    /// Builds the games; the clips are written into `folder` and read back. False with the reason.
    bool Build(const std::filesystem::path& folder, std::string& error);
    const Medium* FindMedium(const std::string& name) const;
};

}  // namespace promo
