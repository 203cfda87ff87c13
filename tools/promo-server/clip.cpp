/*
 * Draws and synthesises a short clip sample by sample and encodes it into an MP4 file through
 * FFmpeg. MakeClip opens both encoders, then the streams and the file header, feeds in all
 * pictures and then all sound, and closes with the trailer. Writer holds every FFmpeg object on
 * the way, and its Send moves encoded packets into the file. Any early return leaves the cleanup
 * to Writer's destructor.
 */
#include "tools/promo-server/clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <memory>

namespace promo {

namespace {
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Writer() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&frame);
        av_packet_free(&packet);
        // The file must be closed through the format context before that context is freed.
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
    // Feeds one frame and writes whatever packets the encoder has ready, which may be none. A null
    // frame tells the encoder that its input has ended and drains the packets it held back; it
    // takes no more frames after that.
    bool Send(AVCodecContext* codec, AVStream* stream, AVFrame* f) {
        if (avcodec_send_frame(codec, f) < 0) return false;
        while (avcodec_receive_packet(codec, packet) >= 0) {
            // The encoder counts in its own time base, but the muxer may choose another for the
            // stream when the header is written, so timestamps are converted here.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    }
};
}  // namespace

bool MakeClip(const std::filesystem::path& file, int width, int height, double seconds, unsigned tint,
              std::string& error) {
    // This setting is global: it silences FFmpeg for the whole process.
    av_log_set_level(AV_LOG_QUIET);
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "mp4", file.c_str()) < 0) {
        error = "no mp4 writer";
        return false;
    }
    const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!vc || !ac) {
        error = "no MPEG-4 or AAC encoder";
        return false;
    }
    const int fps = 15;
    w.video = avcodec_alloc_context3(vc);
    w.video->width = width;
    w.video->height = height;
    w.video->time_base = {1, fps};
    w.video->framerate = {fps, 1};
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    w.video->gop_size = fps;
    w.video->bit_rate = 400000;
    // MP4 keeps codec headers in the container instead of in the packets. The encoder must know
    // this before it is opened.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    w.audio = avcodec_alloc_context3(ac);
    // Planar floats: each channel has its own plane, which is why the sound loop writes data[0]
    // and data[1] separately.
    w.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    w.audio->sample_rate = 44100;
    w.audio->bit_rate = 96000;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&w.audio->ch_layout, &stereo);
    w.audio->time_base = {1, 44100};
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, vc, nullptr) < 0 || avcodec_open2(w.audio, ac, nullptr) < 0) {
        error = "the encoders cannot be opened";
        return false;
    }
    w.videoStream = avformat_new_stream(w.format, nullptr);
    w.audioStream = avformat_new_stream(w.format, nullptr);
    // Copied only after the encoders are open, since opening them fills in the codec headers that
    // the file needs.
    avcodec_parameters_from_context(w.videoStream->codecpar, w.video);
    avcodec_parameters_from_context(w.audioStream->codecpar, w.audio);
    w.videoStream->time_base = w.video->time_base;
    w.audioStream->time_base = w.audio->time_base;
    if (avio_open(&w.format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(w.format, nullptr) < 0) {
        error = "the clip file cannot be written";
        return false;
    }
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();

    // Pictures: a little scene in the game's tint: sky, sun, rolling hills, a road and a car driving
    // across with turning wheels.
    int frames = static_cast<int>(seconds * fps);
    float tr = ((tint >> 16) & 255) / 255.f, tg = ((tint >> 8) & 255) / 255.f, tb = (tint & 255) / 255.f;
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold the previous picture's buffer, so each picture gets a new
        // one. Unref also resets format and size, which must be set again before the buffer is
        // allocated.
        av_frame_unref(w.frame);
        w.frame->format = AV_PIX_FMT_YUV420P;
        w.frame->width = width;
        w.frame->height = height;
        av_frame_get_buffer(w.frame, 0);
        float t = static_cast<float>(i) / fps;
        // The car is 36 pixels wide and starts at -40, just out of sight. At width 160, halfway
        // through the clip, it is at 0.5 * 220 - 40 = 70, and the last of 30 pictures has it
        // beyond the right edge.
        float carX = std::fmod(t / static_cast<float>(seconds), 1.f) * (width + 60) - 40;
        float road = height * 0.72f, carY = road + height * 0.06f;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float v = static_cast<float>(y) / height;
                float r = tr * (1 - 0.5f * v) + 0.5f * v, g = tg * (1 - 0.5f * v) + 0.4f * v,
                      b = tb * (1 - 0.5f * v) + 0.3f * v;
                float sx = x - width * 0.78f, sy = y - height * 0.22f;
                if (sx * sx + sy * sy < height * height * 0.018f) r = 1.f, g = 0.93f, b = 0.55f;
                float hill = height * (0.55f + 0.07f * std::sin(x * 0.06f + t * 0.4f));
                if (y > hill) r = 0.3f, g = 0.7f, b = 0.35f;
                if (y > road) {
                    r = 0.22f, g = 0.23f, b = 0.27f;
                    // The centre line is about three rows thick. Its pattern moves left by 60
                    // pixels a second, 4 per picture, so the road seems to pass under the car.
                    if (std::abs(y - (road + height * 0.16f)) < 1.5f &&
                        (static_cast<int>(x + t * 60) / 10) % 2 == 0)
                        r = g = b = 0.95f;
                }
                float cx = x - carX, cy = y - carY;
                // cx and cy are relative to the car, and y grows downwards, so a negative cy lies
                // above its reference line.
                if (cx >= 0 && cx < 36 && cy > -10 && cy < 4) r = 0.95f, g = 0.3f, b = 0.2f;    // body
                if (cx >= 8 && cx < 26 && cy > -17 && cy <= -10) r = 0.75f, g = 0.9f, b = 1.f;  // glass
                for (float wx : {8.f, 28.f}) {
                    float dx = cx - wx, dy = cy - 5;
                    if (dx * dx + dy * dy < 20) {
                        // Doubling the angle gives two opposite bright spokes, and the term in t
                        // turns them.
                        float spoke = std::sin(std::atan2(dy, dx) * 2 + t * 12);
                        r = g = b = spoke > 0.6f ? 0.6f : 0.1f;
                    }
                }
                // Luma uses the limited range, 16 for black to 235 for white. Rows are addressed
                // by linesize because it may be larger than the width.
                w.frame->data[0][y * w.frame->linesize[0] + x] =
                    static_cast<uint8_t>(16 + 219 * (0.299f * r + 0.587f * g + 0.114f * b));
                // 4:2:0 stores one colour sample for each 2 × 2 block, taken here from its top
                // left pixel; 160 × 96 gives 80 × 48 samples.
                if (x % 2 == 0 && y % 2 == 0) {
                    float u = -0.169f * r - 0.331f * g + 0.5f * b, vv = 0.5f * r - 0.419f * g - 0.081f * b;
                    w.frame->data[1][(y / 2) * w.frame->linesize[1] + x / 2] =
                        static_cast<uint8_t>(128 + 224 * u);
                    w.frame->data[2][(y / 2) * w.frame->linesize[2] + x / 2] =
                        static_cast<uint8_t>(128 + 224 * vv);
                }
            }
        // Counted in units of the encoder's time base, 1/15 second.
        w.frame->pts = i;
        if (!w.Send(w.video, w.videoStream, w.frame)) {
            error = "a picture could not be encoded";
            return false;
        }
    }
    w.Send(w.video, w.videoStream, nullptr);

    // Sound: a soft two-note chime.
    int total = static_cast<int>(seconds * 44100), n = w.audio->frame_size ? w.audio->frame_size : 1024;
    // The last frame is full too, so the sound may run slightly past the end: with n = 1024, 88200
    // samples take 87 frames, or 89088 samples.
    for (int at = 0; at < total; at += n) {
        av_frame_unref(w.frame);
        w.frame->format = AV_SAMPLE_FMT_FLTP;
        w.frame->nb_samples = n;
        w.frame->sample_rate = 44100;
        av_channel_layout_copy(&w.frame->ch_layout, &stereo);
        av_frame_get_buffer(w.frame, 0);
        for (int s = 0; s < n; ++s) {
            float t = static_cast<float>(at + s) / 44100;
            // The note changes every half second and the envelope restarts with it, falling from 1
            // to about 0.14, so each note sounds struck anew.
            float note = std::fmod(t, 1.f) < 0.5f ? 523.25f : 659.25f;
            float env = std::exp(-4.f * std::fmod(t, 0.5f));
            float v = 0.25f * env * std::sin(6.2831853f * note * t);
            reinterpret_cast<float*>(w.frame->data[0])[s] = v;
            reinterpret_cast<float*>(w.frame->data[1])[s] = v;
        }
        w.frame->pts = at;
        if (!w.Send(w.audio, w.audioStream, w.frame)) {
            error = "the sound could not be encoded";
            return false;
        }
    }
    w.Send(w.audio, w.audioStream, nullptr);
    // The trailer holds the index without which the MP4 cannot be played. Both encoders must be
    // drained first so that it covers every packet.
    if (av_write_trailer(w.format) < 0) {
        error = "the clip could not be finished";
        return false;
    }
    return true;
}

}  // namespace promo
