#pragma once
// One saved shot of the gallery: a file path, with its picture loaded from the file when asked for.
// A record owns its picture; `Dispose` lets it go until the next `Load`.
#include <memory>
#include <string>

#include "platform/canvas/graphic.h"

namespace ct {

class MobileScreenshotManager;

class ScreenshotData {
public:
    TexturePtr tex;
    SpritePtr sprite;
    std::string path;  ///< the file's full path; empty makes the record empty

    ScreenshotData() = default;
    explicit ScreenshotData(std::string filePath) : path(std::move(filePath)) {}

    /// One shared empty record.
    static const std::shared_ptr<ScreenshotData>& Empty();
    static bool IsNullOrEmpty(const ScreenshotData* data) { return !data || data->path.empty(); }
    static bool IsNullOrEmpty(const std::shared_ptr<ScreenshotData>& data) {
        return IsNullOrEmpty(data.get());
    }

    /// The file name behind the last separator, or the whole path.
    std::string shotFileName() const;
    /// The sprite of the picture, loading the file when needed; none when there is no file. A file that
    /// is no picture shows the gallery's placeholder.
    SpritePtr Load(const MobileScreenshotManager& manager);
    void Dispose();

    /// Records are equal when they name the same file.
    friend bool Equals(const ScreenshotData* a, const ScreenshotData* b) {
        if (a == b) return true;
        return a && b && a->path == b->path;
    }

private:
    bool undecodable_ = false;
};

using ScreenshotDataPtr = std::shared_ptr<ScreenshotData>;

}  // namespace ct
