#pragma once
// A short clip made in code: a moving coloured pattern with a tone, MPEG-4 video and AAC sound.
#include <filesystem>
#include <string>

namespace promo {

/// Writes the clip (`seconds` long, width × height) to `file`; false with the reason.
bool MakeClip(const std::filesystem::path& file, int width, int height, double seconds, unsigned tint,
              std::string& error);

}  // namespace promo
