#pragma once
// A video file opened for playing: its frames one after another as pictures, and its whole sound as a
// clip. The backend opens files (it fills `MediaCodecs` when the game starts); a file that cannot be
// decoded is an error and no decoder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/render/texture.h"

namespace ct {

class VideoDecoder {
public:
    virtual ~VideoDecoder() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Frames in the video as its file tells them (or as its length and rate give them); 0 unknown.
    virtual int64_t frameCount() const { return 0; }
    /// Decodes the next frame into `into` (resized to the video's size, rows from the bottom up);
    /// false at the end or on a damaged frame that ends the stream, with `seconds` unchanged.
    virtual bool NextFrame(Texture& into, double& seconds) = 0;
    /// Back to the first frame.
    virtual bool Rewind() = 0;
    /// The sound track, decoded whole; none when the file has no sound.
    virtual ClipRef sound() const = 0;
};

struct MediaCodecs {
    std::function<std::unique_ptr<VideoDecoder>(const std::filesystem::path& file, std::string& error)> open;

    /// Longest clip opened, in seconds, and largest picture side: promotion clips are short and small.
    static constexpr double kMaxSeconds = 60;
    static constexpr int kMaxSide = 4096;

    /// Opens a file with the running game's coders; none, with the reason, when it cannot.
    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, std::string& error);
};

}  // namespace ct
