/*
 * Reads a saved shot from its path on demand and keeps the result: `Load` decodes the file, wraps
 * the texture in a sprite and hands out that same sprite until `Dispose` drops both.
 */
#include "gallery/screenshot_data.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gallery/screenshot_manager.h"
#include "platform/core/log.h"
#include "platform/render/image_io.h"

namespace ct {

const std::shared_ptr<ScreenshotData>& ScreenshotData::Empty() {
    static const auto empty = std::make_shared<ScreenshotData>();
    return empty;
}

std::string ScreenshotData::shotFileName() const {
    const std::string sep = MobileScreenshotManager::FolderSeparatedStr(path);
    const auto at = path.rfind(sep);
    return at == std::string::npos ? path : path.substr(at + sep.size());
}

SpritePtr ScreenshotData::Load(const MobileScreenshotManager&) {
    // The sprite is reused while it still wraps `tex`, so a texture put there by a capture gets
    // its sprite without any decoding. For a file that is no picture `tex` stays null, and
    // `undecodable_` keeps the file from being read again at every call.
    if (sprite && (sprite->texture == tex || undecodable_)) return sprite;
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return nullptr;
    if (!tex) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        tex = ImageIo::Decode(bytes, &error);
        if (!tex) {
            // Not a picture: the page shows the placeholder instead of turning its loading sign for ever.
            Log::Error("{} is no picture: {}", path, error);
            undecodable_ = true;
            sprite = Sprites::LoadResource("Gallery/NoPicture");
            if (!sprite)
                sprite =
                    Sprites::FromTexture(std::make_shared<Texture>(16, 9, Color{0.23f, 0.27f, 0.38f, 1}));
            return sprite;
        }
        tex->name = path;
    }
    auto s = std::make_shared<Sprite>();
    s->texture = tex;
    s->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    s->path = path;
    sprite = s;
    return sprite;
}

void ScreenshotData::Dispose() {
    sprite = nullptr;
    tex = nullptr;
    // Reset as well, so that the next `Load` tries the file afresh.
    undecodable_ = false;
}

}  // namespace ct
