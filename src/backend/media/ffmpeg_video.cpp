/*
 * Decodes a video file with FFmpeg into RGBA textures, one frame per call, with the sound track
 * decoded beforehand. Open picks the video stream, checks its size and length, decodes the sound
 * and one probe frame, then rewinds so that playback starts at the beginning. NextFrame feeds
 * packets to the decoder until it yields a frame, and Convert turns that frame into the texture
 * and its time in seconds. Picture and sound read the file through separate format contexts, so
 * neither moves the other's position.
 */
#include "backend/media/ffmpeg_video.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>

#include "platform/core/application.h"
#include "platform/media/video_decoder.h"

namespace ct {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleCloser {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ResampleCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using Format = std::unique_ptr<AVFormatContext, FormatCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;

/// Opens the file and the best stream of a kind with its decoder.
bool OpenStream(const std::string& file, AVMediaType kind, Format& format, Codec& codec, int& stream,
                std::string& error) {
    // A failed avformat_open_input frees the context itself, so `format` takes ownership only
    // after success.
    AVFormatContext* f = nullptr;
    if (int r = avformat_open_input(&f, file.c_str(), nullptr, nullptr); r < 0) {
        error = "not a video file (" + AvError(r) + ")";
        return false;
    }
    format.reset(f);
    // Some containers have no full header; this reads ahead into the packets to fill in the codec
    // parameters used below.
    if (int r = avformat_find_stream_info(f, nullptr); r < 0) {
        error = "the file's streams cannot be read (" + AvError(r) + ")";
        return false;
    }
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(f, kind, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        error = kind == AVMEDIA_TYPE_VIDEO ? "the file has no video that can be decoded" : "no sound";
        return false;
    }
    codec.reset(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), f->streams[stream]->codecpar) < 0) {
        error = "the decoder cannot be set up";
        return false;
    }
    if (int r = avcodec_open2(codec.get(), decoder, nullptr); r < 0) {
        error = "the decoder cannot be opened (" + AvError(r) + ")";
        return false;
    }
    return true;
}

/// The whole sound track as interleaved 16-bit stereo at 48 kHz; none when there is none or it is
/// damaged (the picture plays on without it).
ClipRef DecodeSound(const std::string& file) {
    Format format;
    Codec codec;
    int stream = -1;
    std::string error;
    if (!OpenStream(file, AVMEDIA_TYPE_AUDIO, format, codec, stream, error)) return nullptr;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    if (swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, 48000, &codec->ch_layout, codec->sample_fmt,
                            codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(raw) < 0) {
        swr_free(&raw);
        return nullptr;
    }
    std::unique_ptr<SwrContext, ResampleCloser> resample(raw);
    auto clip = std::make_shared<AudioClip>();
    clip->name = "video sound";
    clip->rate = 48000;
    clip->channels = 2;
    // Counted in single samples, not stereo frames: one second is 48000 * 2 = 96000 of them.
    const size_t limit = static_cast<size_t>(MediaCodecs::kMaxSeconds * 48000 * 2);
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    auto drain = [&] {
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            // An upper bound that includes what the resampler still holds. 1024 frames at 44100 Hz
            // need room for at least 1115 at 48000 Hz, or 2230 samples; the clip is cut back to
            // the real count after the conversion.
            int outFrames = swr_get_out_samples(resample.get(), frame->nb_samples);
            if (outFrames <= 0) continue;
            size_t at = clip->samples.size();
            if (at + size_t(outFrames) * 2 > limit) return false;
            clip->samples.resize(at + size_t(outFrames) * 2);
            uint8_t* out = reinterpret_cast<uint8_t*>(clip->samples.data() + at);
            int got = swr_convert(resample.get(), &out, outFrames,
                                  const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            // A failed conversion gives a negative count, which is taken as zero, so the room
            // added for this frame goes again.
            clip->samples.resize(at + size_t(std::max(got, 0)) * 2);
        }
        return true;
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        // Kept before the unref, which resets the packet's fields, stream_index among them.
        bool ours = packet->stream_index == stream;
        if (ours) avcodec_send_packet(codec.get(), packet.get());
        av_packet_unref(packet.get());
        if (ours && !drain()) break;
    }
    // A null packet marks the end of the input, so the decoder hands out the frames it was still
    // holding back.
    avcodec_send_packet(codec.get(), nullptr);
    drain();
    return clip->samples.empty() ? nullptr : clip;
}

class FfmpegVideo : public VideoDecoder {
public:
    bool Open(const std::string& file, std::string& error) {
        if (!OpenStream(file, AVMEDIA_TYPE_VIDEO, format_, codec_, stream_, error)) return false;
        width_ = codec_->width;
        height_ = codec_->height;
        if (width_ <= 0 || height_ <= 0 || width_ > MediaCodecs::kMaxSide ||
            height_ > MediaCodecs::kMaxSide) {
            error = "the video's size is out of bounds";
            return false;
        }
        // FFmpeg gives the container's duration in units of 1/AV_TIME_BASE second. A file that
        // states no duration passes this check.
        if (format_->duration != AV_NOPTS_VALUE &&
            format_->duration > int64_t(MediaCodecs::kMaxSeconds * AV_TIME_BASE)) {
            error = "the video is too long";
            return false;
        }
        packet_.reset(av_packet_alloc());
        frame_.reset(av_frame_alloc());
        sound_ = DecodeSound(file);
        // A file whose first frame cannot be decoded is no video.
        Texture probe(1, 1);
        double seconds = 0;
        // Convert resizes the 1x1 probe to the video's size. The frame used up here is given back
        // by the Rewind below.
        if (!NextFrame(probe, seconds)) {
            error = "the video has no frame that can be decoded";
            return false;
        }
        return Rewind();
    }

    int width() const override { return width_; }
    int height() const override { return height_; }
    // Takes the container's own count if it has one, else works it out as duration times average
    // rate, from the stream first and then from the whole file: 10 seconds at 25 frames a second
    // give 250. Zero means that the count is unknown, not that the video is empty.
    int64_t frameCount() const override {
        const AVStream* s = format_->streams[stream_];
        if (s->nb_frames > 0) return s->nb_frames;
        const double rate = av_q2d(s->avg_frame_rate);
        if (s->duration != AV_NOPTS_VALUE && rate > 0)
            return std::llround(s->duration * av_q2d(s->time_base) * rate);
        if (format_->duration != AV_NOPTS_VALUE && rate > 0)
            return std::llround(format_->duration / double(AV_TIME_BASE) * rate);
        return 0;
    }
    ClipRef sound() const override { return sound_; }

    bool Rewind() override {
        if (av_seek_frame(format_.get(), stream_, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
            avformat_seek_file(format_.get(), -1, INT64_MIN, 0, 0, 0) < 0)
            return false;
        // The decoder still holds frames from the old position, and once drained it takes no
        // packets until it is flushed. Clearing ended_ goes with this, so that NextFrame reads the
        // file again.
        avcodec_flush_buffers(codec_.get());
        ended_ = false;
        return true;
    }

    bool NextFrame(Texture& into, double& seconds) override {
        // The decoder is asked first, since one packet can yield several frames; a packet is read
        // only when it answers EAGAIN. The bound ends the search in a file where a long run of
        // packets gives no picture.
        for (int packets = 0; packets < 4096; ++packets) {
            int r = avcodec_receive_frame(codec_.get(), frame_.get());
            if (r >= 0) return Convert(into, seconds);
            if (r != AVERROR(EAGAIN)) return false;
            if (ended_) return false;
            if (av_read_frame(format_.get(), packet_.get()) < 0) {
                // At the end of the file the null packet starts draining. Later rounds and calls
                // return the frames held back, until the decoder reports its end and the receive
                // above makes this return false.
                ended_ = true;
                avcodec_send_packet(codec_.get(), nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) {
                int s = avcodec_send_packet(codec_.get(), packet_.get());
                // A damaged packet is skipped and decoding goes on with the next one; other errors
                // end the call.
                if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet_.get());
                    return false;
                }
            }
            av_packet_unref(packet_.get());
        }
        return false;
    }

private:
    bool Convert(Texture& into, double& seconds) {
        AVFrame* f = frame_.get();
        // The size is fixed when the file is opened, so a frame of another size makes NextFrame
        // fail.
        if (f->width != width_ || f->height != height_) return false;
        // sws_getCachedContext returns the context it was given or frees it and makes another.
        // Ownership is therefore released to it first; otherwise reset would free a context that
        // is already gone or still in use.
        scale_.reset(sws_getCachedContext(scale_.release(), width_, height_,
                                          static_cast<AVPixelFormat>(f->format), width_, height_,
                                          AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scale_) return false;
        if (into.width() != width_ || into.height() != height_) into.Resize(width_, height_);
        // The texture's rows run from the bottom up: write the picture's top row last.
        int stride = -width_ * 4;
        // With a negative stride sws_scale steps back through the texture. For a 4x3 picture the
        // stride is -16, and the rows go to offsets 32, 16 and 0.
        uint8_t* top = into.data() + size_t(height_ - 1) * width_ * 4;
        uint8_t* planes[4] = {top, nullptr, nullptr, nullptr};
        int strides[4] = {stride, 0, 0, 0};
        sws_scale(scale_.get(), f->data, f->linesize, 0, height_, planes, strides);
        AVRational base = format_->streams[stream_]->time_base;
        int64_t pts = f->best_effort_timestamp;
        int64_t start = format_->streams[stream_]->start_time;
        // Times count from the stream's start: a timestamp of 4500 with a start of 1500 and a base
        // of 1/15000 gives 0.2 seconds. A frame with no timestamp leaves `seconds` as the caller
        // passed it.
        if (pts != AV_NOPTS_VALUE) {
            if (start != AV_NOPTS_VALUE) pts -= start;
            seconds = std::max(0.0, pts * av_q2d(base));
        }
        return true;
    }

    Format format_;
    Codec codec_;
    int stream_ = -1;
    int width_ = 0, height_ = 0;
    bool ended_ = false;
    std::unique_ptr<AVPacket, PacketCloser> packet_;
    std::unique_ptr<AVFrame, FrameCloser> frame_;
    std::unique_ptr<SwsContext, ScaleCloser> scale_;
    ClipRef sound_;
};

}  // namespace

void InstallMediaBackend(Application& app) {
    // This level holds for the whole process. Failures to open a file reach the caller through
    // `error` instead.
    av_log_set_level(AV_LOG_QUIET);
    app.Get<MediaCodecs>().open = [](const std::filesystem::path& file,
                                     std::string& error) -> std::unique_ptr<VideoDecoder> {
        auto video = std::make_unique<FfmpegVideo>();
        if (!video->Open(file.string(), error)) return nullptr;
        return video;
    };
}

}  // namespace ct
