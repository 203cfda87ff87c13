#pragma once
// PNG files written from pixels, with no library: stored (uncompressed) deflate blocks.
#include <cstdint>
#include <vector>

namespace promo {

/// `rgba` holds width × height pixels, rows from the top down.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace promo
