/*
 * Reads a video file through FFmpeg, whose libraries are loaded on first use, and shows its
 * pictures at the pace of a clock that the caller advances. Prepare does the slow work at once: it
 * opens the file, builds the picture decoder and decodes the whole sound track into memory, but
 * leaves its outcome in pending fields. The next Update raises that outcome as an event, and later
 * ones start the sound, advance the clock, convert the latest due picture into the target and
 * report the end. FFmpeg handles sit in owning pointers, so each early return frees what was
 * opened before it.
 */
#include "platform/video/VideoPlayer.h"

#include "platform/audio/IAudioBackend.h"
#include "platform/base/SharedLibrary.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/version_major.h>
#include <libavformat/avformat.h>
#include <libavformat/version_major.h>
#include <libavutil/channel_layout.h>
#include <libavutil/macros.h>
#include <libavutil/opt.h>
#include <libavutil/version.h>
#include <libswresample/swresample.h>
#include <libswresample/version_major.h>
#include <libswscale/swscale.h>
#include <libswscale/version_major.h>
}

namespace cb::platform::video {

namespace {

// FFmpeg's functions this player calls. Its libraries are opened when the first video is
// prepared, not linked to the program: with their dependencies they are most of what loading the
// program took, for every command, though only the game's prologue plays a video.
#define CB_FFMPEG_FUNCTIONS(X)                                                                                          \
    X(av_log_set_level) X(av_strerror) X(av_channel_layout_default) X(av_frame_alloc) X(av_frame_free)                 \
    X(av_frame_unref) X(av_frame_move_ref) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)                     \
    X(avcodec_find_decoder) X(avcodec_alloc_context3) X(avcodec_free_context) X(avcodec_parameters_to_context)          \
    X(avcodec_open2) X(avcodec_send_packet) X(avcodec_receive_frame) X(avformat_open_input) X(avformat_close_input)    \
    X(avformat_find_stream_info) X(av_find_best_stream) X(av_read_frame) X(swr_alloc_set_opts2) X(swr_init)           \
    X(swr_free) X(swr_get_out_samples) X(swr_convert) X(sws_getCachedContext) X(sws_freeContext) X(sws_scale)

// One member for each name in the list above. LoadFfmpeg expands the same list to bind them, so a
// function added to the list is both declared and resolved, and one left out cannot be called
// through Ff().
struct FfmpegFunctions {
    CB_FFMPEG_FUNCTIONS(CB_SHARED_FUNCTION_MEMBER)
};

// Opened once for the process (on whichever thread prepares the first video), by the major
// versions of the headers built against, each library after those it needs; the reason, when
// they cannot be, is every later Prepare's too.
const Result<FfmpegFunctions>& LoadFfmpeg() {
    static const Result<FfmpegFunctions> loaded = [] {
        // AV_STRINGIFY turns the header's major number into text that joins the literal before it:
        // a major of 57 gives "libavutil.so.57". Structure layouts can change between majors, so a
        // library of another major must not be bound to code built with these headers.
        auto functions = LoadSharedFunctions<FfmpegFunctions>(
            {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
             "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
             "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)},
            [](SharedFunctions& from, FfmpegFunctions& to) { CB_FFMPEG_FUNCTIONS(CB_SHARED_FUNCTION_BIND) });
        // A file that does not play reaches the caller as ErrorReceived; the libraries' own lines
        // would only repeat it on standard error.
        if (functions.Ok()) functions.Value.av_log_set_level(AV_LOG_QUIET);
        return functions;
    }();
    return loaded;
}

// The functions, once LoadFfmpeg has succeeded: nothing below runs before a video is prepared.
const FfmpegFunctions& Ff() { return LoadFfmpeg().Value; }

// Goes through Ff(), so it can describe only errors that come after a successful load; a failed
// load carries its own text in the Result.
std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Ff().av_strerror(code, text, sizeof text);
    return text;
}

// Most of FFmpeg's free functions take the address of the pointer so they can null it; here that
// is the deleter's own parameter, which is enough because unique_ptr drops its copy itself. A
// unique_ptr holding null never calls its deleter.
struct InputDeleter {
    void operator()(AVFormatContext* f) const { Ff().avformat_close_input(&f); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* c) const { Ff().avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { Ff().av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { Ff().av_packet_free(&p); }
};
// Unlike its neighbours, sws_freeContext takes the plain pointer.
struct SwsDeleter {
    void operator()(SwsContext* s) const { Ff().sws_freeContext(s); }
};
struct SwrDeleter {
    void operator()(SwrContext* s) const { Ff().swr_free(&s); }
};
using Input = std::unique_ptr<AVFormatContext, InputDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// Opens a decoder for the stream; null with the reason when none fits.
Codec OpenDecoder(AVFormatContext* in, int stream, int threads, std::string& error) {
    const AVCodec* codec = Ff().avcodec_find_decoder(in->streams[stream]->codecpar->codec_id);
    if (!codec) {
        error = "no decoder for its format";
        return nullptr;
    }
    // Owned from here on, so the return after a failed open frees the context too.
    Codec c(Ff().avcodec_alloc_context3(codec));
    Ff().avcodec_parameters_to_context(c.get(), in->streams[stream]->codecpar);
    // Has to be set before avcodec_open2, which sets up the decoder's threads.
    c->thread_count = threads;
    const int rc = Ff().avcodec_open2(c.get(), codec, nullptr);
    if (rc < 0) {
        error = "its decoder does not open: " + AvError(rc);
        return nullptr;
    }
    return c;
}

Input OpenInput(const std::string& path, std::string& error) {
    AVFormatContext* raw = nullptr;
    int rc = Ff().avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = "cannot be opened: " + AvError(rc);
        return nullptr;
    }
    // Ownership starts only after success: when avformat_open_input fails it leaves nothing to
    // close. From here the return below closes the file by itself.
    Input in(raw);
    if ((rc = Ff().avformat_find_stream_info(in.get(), nullptr)) < 0) {
        error = "has no readable streams: " + AvError(rc);
        return nullptr;
    }
    return in;
}

// The whole sound track as 16-bit stereo at the player's rate; empty where there is none or it
// does not decode (the pictures then play silent).
std::vector<int16_t> DecodeSound(const std::string& path) {
    std::vector<int16_t> out;
    std::string error;
    // A second, separate opening of the file: reading it to the end for the sound leaves the read
    // position of the picture decoder's input alone.
    Input in = OpenInput(path, error);
    if (!in) return out;
    const int stream = Ff().av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return out;
    Codec codec = OpenDecoder(in.get(), stream, 1, error);
    if (!codec) return out;
    AVChannelLayout stereo;
    Ff().av_channel_layout_default(&stereo, VideoPlayer::kSoundChannels);
    SwrContext* rawSwr = nullptr;
    if (Ff().swr_alloc_set_opts2(&rawSwr, &stereo, AV_SAMPLE_FMT_S16, VideoPlayer::kSoundRate, &codec->ch_layout, codec->sample_fmt, codec->sample_rate, 0,
                            nullptr) < 0 ||
        Ff().swr_init(rawSwr) < 0) {
        // Reached with a null pointer when the allocation failed and with a context when only
        // swr_init did; swr_free accepts both.
        Ff().swr_free(&rawSwr);
        return out;
    }
    std::unique_ptr<SwrContext, SwrDeleter> swr(rawSwr);
    Packet packet(Ff().av_packet_alloc());
    Frame frame(Ff().av_frame_alloc());
    std::vector<int16_t> chunk;
    auto take = [&] {
        while (Ff().avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            // An upper bound that counts samples the resampler still holds, while swr_convert
            // returns how many it really wrote. For example 1024 samples at 48000 Hz become about
            // 941 at 44100, so only n samples of the chunk are appended, times two channels.
            const int room = Ff().swr_get_out_samples(swr.get(), frame->nb_samples);
            chunk.resize(size_t(room) * VideoPlayer::kSoundChannels);
            uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(chunk.data())};
            // extended_data rather than data, because planar sound with more than eight channels
            // does not fit in data's fixed array.
            const int n = Ff().swr_convert(swr.get(), dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            if (n > 0) out.insert(out.end(), chunk.begin(), chunk.begin() + ptrdiff_t(n) * VideoPlayer::kSoundChannels);
        }
    };
    while (Ff().av_read_frame(in.get(), packet.get()) >= 0) {
        // The decoder is emptied after each packet it accepts, so it has room for the next one.
        // Packets of other streams are skipped, and a packet it refuses costs only its own sound.
        if (packet->stream_index == stream && Ff().avcodec_send_packet(codec.get(), packet.get()) >= 0) take();
        Ff().av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that no more input comes, which releases the frames it still
    // holds back; the last take() collects them.
    Ff().avcodec_send_packet(codec.get(), nullptr);
    take();
    return out;
}

}  // namespace

// All that belongs to one opened file; Stop and Fail drop it whole. Its member initialisers
// already call FFmpeg, so it may be created only after LoadFfmpeg has succeeded.
struct VideoPlayer::Decoder {
    Input in;
    Codec codec;
    int stream = -1;
    AVRational timeBase{1, 1};
    Packet packet{Ff().av_packet_alloc()};
    Frame pending{Ff().av_frame_alloc()};  // the next picture, decoded ahead to know its time
    bool hasPending = false;
    bool endOfFile = false;  // no more packets
    bool drained = false;    // no more pictures
    std::unique_ptr<SwsContext, SwsDeleter> toRgba;
    int64_t shown = -1;
    double frameSeconds = 0;  // how long one picture stands
    double lastPictureEnd = 0;

    // Decodes the next picture into `pending`; false after the last.
    bool DecodeNext() {
        // Asks the decoder first and reads a packet only when it wants more, since one packet may
        // yield no picture or several. Once drained is set, each later call returns false without
        // touching the decoder.
        while (!drained) {
            const int rc = Ff().avcodec_receive_frame(codec.get(), pending.get());
            if (rc >= 0) return true;
            if (rc == AVERROR_EOF) {
                drained = true;
                break;
            }
            // A decoding error ends the pictures just as the end of the file does, so playback
            // finishes through LoopPointReached.
            if (rc != AVERROR(EAGAIN)) {
                drained = true;
                break;
            }
            // The decoder has already been told that no input is left, so a further request for
            // some cannot be met; stopping here keeps the loop from spinning.
            if (endOfFile) {
                drained = true;
                break;
            }
            // A read error counts as the end of the file too. The null packet makes the decoder
            // give out its delayed pictures, and the loop goes on until it reports its own end.
            if (Ff().av_read_frame(in.get(), packet.get()) < 0) {
                endOfFile = true;
                Ff().avcodec_send_packet(codec.get(), nullptr);
                continue;
            }
            if (packet->stream_index == stream) Ff().avcodec_send_packet(codec.get(), packet.get());
            Ff().av_packet_unref(packet.get());
        }
        return false;
    }

    // Seconds from the stream's own start, so a file whose timestamps begin above zero still shows
    // its first picture at once: with a time base of 1/90000, a start of 9000 and a timestamp of
    // 12600, the result is 3600/90000 = 0.04. A picture without a timestamp gets 0 and is due
    // immediately.
    double PictureTime(const AVFrame& f) const {
        const int64_t pts = f.best_effort_timestamp != AV_NOPTS_VALUE ? f.best_effort_timestamp : f.pts;
        const int64_t start = in->streams[stream]->start_time != AV_NOPTS_VALUE ? in->streams[stream]->start_time : 0;
        return pts == AV_NOPTS_VALUE ? 0.0 : double(pts - start) * av_q2d(timeBase);
    }
};

// Defined here, where Decoder is complete, because the unique_ptr to it cannot be destroyed with
// only the header's forward declaration.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetUrl(std::string path) { url_ = std::move(path); }

// A voice that is already playing takes the new volume at once. The output is kept as a plain
// pointer that later calls use again, so it must stay alive as long as it is set here.
void VideoPlayer::SetDirectAudio(audio::IAudioBackend* output, float volume) {
    audioOutput_ = output;
    audioVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (soundVoice_ >= 0 && audioOutput_) audioOutput_->SetVolume(soundVoice_, audioVolume_);
}

void VideoPlayer::StartSound() {
    // Update calls this on every playing frame, and soundStarted_ lets it through once. Pause
    // leaves that flag set, so resuming does not start the track again from its beginning, out of
    // step with the pictures; Stop clears it.
    if (soundStarted_ || !audioOutput_ || audioVolume_ <= 0 || sound_.empty()) return;
    soundStarted_ = true;
    // The length is passed in frames, not values: one second is 88200 values in sound_ and 44100
    // frames.
    const int sample = audioOutput_->LoadPcm(sound_.data(), sound_.size() / kSoundChannels, kSoundRate, kSoundChannels);
    if (sample >= 0) soundVoice_ = audioOutput_->Play(sample, false, audioVolume_);
}

void VideoPlayer::StopSound() {
    if (soundVoice_ >= 0 && audioOutput_) audioOutput_->Stop(soundVoice_);
    soundVoice_ = -1;
}

void VideoPlayer::SetTargetTexture(std::shared_ptr<ui::PixelBuffer> target) { target_ = std::move(target); }

void VideoPlayer::Fail(const std::string& reason) {
    decoder_.reset();
    prepared_ = false;
    playing_ = false;
    pendingPrepared_ = false;
    // An empty pendingError_ means there is no error to report, so an empty reason is replaced;
    // otherwise Update would never raise it.
    pendingError_ = reason.empty() ? "the video failed" : reason;
}

void VideoPlayer::Prepare() {
    // Also clears playWhenPrepared_, so a Play meant for this file has to come after Prepare.
    Stop();
    pendingError_.clear();
    if (const auto& ffmpeg = LoadFfmpeg(); !ffmpeg.Ok()) return Fail(url_ + " cannot play: FFmpeg's libraries do not load: " + ffmpeg.Error);
    std::string error;
    Input in = OpenInput(url_, error);
    if (!in) return Fail(url_ + " " + error);
    const int stream = Ff().av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) return Fail(url_ + " has no video stream");
    // Two decoding threads keep a 1080p picture well inside a frame.
    Codec codec = OpenDecoder(in.get(), stream, 1, error);
    if (!codec) return Fail(url_ + " " + error);
    auto d = std::make_unique<Decoder>();
    d->timeBase = in->streams[stream]->time_base;
    AVRational rate = in->streams[stream]->avg_frame_rate;
    // The average rate may be unknown (0/0), and then the stream's base rate is used. The inverse
    // is the time one picture stands: 25/1 gives 0.04 seconds; with neither rate known it is 0.
    if (rate.num <= 0 || rate.den <= 0) rate = in->streams[stream]->r_frame_rate;
    d->frameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.0;
    const int64_t duration = in->duration;
    d->in = std::move(in);
    d->codec = std::move(codec);
    d->stream = stream;
    width_ = d->codec->width;
    height_ = d->codec->height;
    // The container's duration is in microseconds, so 12500000 gives 12.5; an unknown duration is
    // a negative marker and becomes 0.
    length_ = duration > 0 ? double(duration) / AV_TIME_BASE : 0.0;
    if (!std::isfinite(length_) || length_ < 0) length_ = 0;
    sound_ = DecodeSound(url_);
    decoder_ = std::move(d);
    clock_ = 0;
    pendingPrepared_ = true;
}

void VideoPlayer::Play() {
    if (prepared_) playing_ = true;
    else playWhenPrepared_ = true;
}

void VideoPlayer::Pause() {
    StopSound();
    // The clock and the decoder are left as they are, so Play goes on from the same picture.
    playing_ = false;
    playWhenPrepared_ = false;
}

void VideoPlayer::Stop() {
    StopSound();
    soundStarted_ = false;
    decoder_.reset();
    prepared_ = false;
    playing_ = false;
    playWhenPrepared_ = false;
    pendingPrepared_ = false;
    sound_.clear();
    clock_ = 0;
}

// Takes every picture whose time has come and converts only the last. At 25 pictures a second,
// when the clock jumps from 0 to 0.1 after picture 0, those at 0.04 and 0.08 are taken, only the
// second is converted, and FrameReady gets 2. The one at 0.12 stays in pending for a later call.
// The added microsecond absorbs rounding in the summed clock.
bool VideoPlayer::ShowDuePictures() {
    Decoder& d = *decoder_;
    AVFrame* due = nullptr;
    Frame kept;
    for (;;) {
        if (!d.hasPending) d.hasPending = d.DecodeNext();
        if (!d.hasPending || d.PictureTime(*d.pending) > clock_ + 1e-6) break;
        // Late pictures are skipped: only the latest one due is converted.
        if (!kept) kept.reset(Ff().av_frame_alloc());
        // av_frame_move_ref overwrites its destination without releasing it, so the skipped
        // picture's buffers must be let go first.
        Ff().av_frame_unref(kept.get());
        Ff().av_frame_move_ref(kept.get(), d.pending.get());
        due = kept.get();
        d.hasPending = false;
        ++d.shown;
        d.lastPictureEnd = std::max(d.lastPictureEnd, d.PictureTime(*due) + d.frameSeconds);
    }
    if (!due) return false;
    if (target_) {
        ui::PixelBuffer& px = *target_;
        // The converter writes whole blocks of pixels, past the end of a row that is not a
        // multiple of its block: the buffer keeps room after the last row for that.
        constexpr size_t kConverterSlack = 256;
        // Four bytes a pixel, rows packed without padding: 1920 by 1080 takes 8294400 bytes, plus
        // the slack.
        const size_t bytes = size_t(due->width) * size_t(due->height) * 4;
        if (px.Width != due->width || px.Height != due->height || px.Rgba.size() < bytes + kConverterSlack) {
            px.Width = due->width;
            px.Height = due->height;
            px.Rgba.assign(bytes + kConverterSlack, 0);
        }
        px.Opaque = true;
        px.Bgra = true;
        // sws_getCachedContext returns the context it is given while the formats and sizes match,
        // and otherwise frees it and makes another. It therefore needs ownership, hence release()
        // here and reset() with whatever comes back.
        d.toRgba.reset(Ff().sws_getCachedContext(d.toRgba.release(), due->width, due->height, static_cast<AVPixelFormat>(due->format), px.Width, px.Height,
                                            AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
        if (d.toRgba) {
            uint8_t* dst[1] = {px.Rgba.data()};
            const int dstStride[1] = {px.Width * 4};
            Ff().sws_scale(d.toRgba.get(), due->data, due->linesize, 0, due->height, dst, dstStride);
            ++px.Version;
        }
    }
    if (sendFrameReady_) FrameReady.Raise(d.shown);
    return true;
}

void VideoPlayer::Update(double unscaledDelta) {
    if (!pendingError_.empty()) {
        // Moved out and cleared before raising, since a handler may call Prepare again and that
        // may store a new error for the next Update.
        const std::string reason = std::move(pendingError_);
        pendingError_.clear();
        ErrorReceived.Raise(reason);
        return;
    }
    if (pendingPrepared_) {
        // All flags are settled before the event, so a handler that calls Play, Pause or Stop has
        // the last word.
        pendingPrepared_ = false;
        prepared_ = true;
        if (playWhenPrepared_) playing_ = true;
        playWhenPrepared_ = false;
        Prepared.Raise();
        return;  // the first picture is due on the next frame, with its time from zero
    }
    if (!playing_ || !decoder_) return;
    StartSound();
    // A zero or negative step leaves the clock where it is; it never runs backwards.
    if (unscaledDelta > 0) clock_ += unscaledDelta;
    ShowDuePictures();
    // The decoder is checked again because a FrameReady handler may have called Stop. The end
    // waits until the last picture has stood its time: one at 9.96 lasting 0.04 ends the video at
    // 10.0.
    if (decoder_ && decoder_->drained && !decoder_->hasPending && clock_ + 1e-6 >= std::max(decoder_->lastPictureEnd, 0.0)) {
        // Cleared before the event, so a handler that starts playback again is not undone
        // afterwards.
        playing_ = false;
        LoopPointReached.Raise();
    }
}

}  // namespace cb::platform::video
