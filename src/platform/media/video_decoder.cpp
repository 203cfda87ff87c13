/*
 * Looks up the opener registered with the running application and hands it the file; with no
 * application or opener the result is null and `error` says why.
 */
#include "platform/media/video_decoder.h"

#include "platform/core/application.h"

namespace ct {

std::unique_ptr<VideoDecoder> MediaCodecs::Open(const std::filesystem::path& file, std::string& error) {
    Application* app = Application::TryCurrent();
    MediaCodecs* codecs = app ? app->Find<MediaCodecs>() : nullptr;
    if (!codecs || !codecs->open) {
        error = "no video decoder is installed";
        return nullptr;
    }
    return codecs->open(file, error);
}

}  // namespace ct
