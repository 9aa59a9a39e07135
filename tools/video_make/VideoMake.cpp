/*
 * Turns a JSON description into encoded MP4 files and decodes them again to prove them.
 * BuildVideos reads the document, skips files whose recorded digests still match, and has
 * EncodeVideo write the others under a temporary name before moving them into place. EncodeVideo
 * draws and encodes one picture at a time, feeding in sound up to the same moment, so both streams
 * stay interleaved. CheckVideos reads the same document and compares its numbers with what
 * InspectVideo counts. Mistakes travel as text in error lists, and documents with any mistake are
 * neither encoded nor checked.
 */
#include "VideoMake.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "PrologueFrames.h"
#include "platform/io/Sha256.h"

namespace cb::content {

namespace {

namespace fs = std::filesystem;

// Raised whenever the drawing, the sound or the encoding changes what a file holds, so a file
// made by older rules is made again.
constexpr std::string_view kRulesVersion = "video-make rules 3";

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Sets ok from the open alone, so an empty file (ok true, empty text) can be told from a missing
// one (ok false). BuildVideos relies on that for its cache test.
std::string ReadFile(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream s;
    if (ok) s << in.rdbuf();
    return s.str();
}

std::string Digest(const std::string& bytes) {
    const auto d = platform::io::Sha256::Hash({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    std::string out;
    // Two digits a byte, zero padded: 0x0a gives "0a", so the text has a fixed length.
    for (uint8_t b : d) out += fmt::format("{:02x}", b);
    return out;
}

// These deleters let unique_ptr release FFmpeg objects on each early return. Several free
// functions want the address of a pointer so they can null it, and get the address of the local
// copy here.
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct OutputFree {
    void operator()(AVFormatContext* f) const {
        // pb stays null until avio_open succeeds, so a context dropped before that has nothing to
        // close. Closing must come before the context that holds pb is freed.
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct InputFree {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};

using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// Sends one frame (null: the end) and writes every packet the encoder has ready.
int EncodeAndWrite(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame, AVPacket* packet) {
    int rc = avcodec_send_frame(codec, frame);
    if (rc < 0) return rc;
    // One frame may yield no packet or several, so the encoder is emptied after each send. That
    // also keeps it ready to accept the next frame.
    while ((rc = avcodec_receive_packet(codec, packet)) >= 0) {
        // Every picture stands one frame: without it the file's edit list ends at the last
        // picture's start and players drop that picture.
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration <= 0) packet->duration = 1;
        // The encoder counts in its own ticks, but avformat_write_header may have given the stream
        // a finer time base. With 1/30 and 1/15360, picture 1 moves from time 1 to time 512.
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so it can be reused
        // without an unref.
        rc = av_interleaved_write_frame(out, packet);
        if (rc < 0) return rc;
    }
    // EAGAIN means the encoder wants more input and EOF that it is fully drained. Both are the
    // normal ends of the loop; any other code is a failure.
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? 0 : rc;
}

}  // namespace

// Adds each mistake to errors and carries on where it can, so one run reports several. The
// returned document is usable only if errors stayed empty, because entries with mistakes are also
// kept in files.
VideoDocument ReadVideoDocument(const fs::path& path, const std::string& shownName, std::vector<std::string>& errors) {
    VideoDocument doc;
    bool ok = false;
    const std::string text = ReadFile(path, ok);
    if (!ok) {
        errors.push_back(fmt::format("{}: cannot be read", shownName));
        return doc;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // and so ends in the message below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        errors.push_back(fmt::format("{}: not a JSON object", shownName));
        return doc;
    }
    // A missing key gives the fallback silently; a wrong type or a value outside low to high, both
    // inclusive, is reported and also gives the fallback. An empty `at` makes the reported place
    // "/frameRate", while "/files/0" makes it "/files/0/width".
    auto number = [&](const nlohmann::json& obj, const char* key, const std::string& at, double low, double high, double fallback) {
        const auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_number() || it->get<double>() < low || it->get<double>() > high) {
            errors.push_back(fmt::format("{}: {}/{}: a number from {} to {}", shownName, at, key, low, high));
            return fallback;
        }
        return it->get<double>();
    };
    // The cast drops any fraction: 29.97 passes the range check and becomes 29.
    doc.frameRate = static_cast<int>(number(j, "frameRate", "", 1, 120, 30));
    doc.seconds = number(j, "seconds", "", 0.5, 60, 4);
    doc.sampleRate = static_cast<int>(number(j, "sampleRate", "", 8000, 96000, 44100));
    const auto files = j.find("files");
    if (files == j.end() || !files->is_array() || files->empty()) {
        errors.push_back(fmt::format("{}: /files: a list of at least one file", shownName));
        return doc;
    }
    for (size_t i = 0; i < files->size(); ++i) {
        const nlohmann::json& f = (*files)[i];
        const std::string at = fmt::format("/files/{}", i);
        if (!f.is_object()) {
            errors.push_back(fmt::format("{}: {}: an object", shownName, at));
            continue;
        }
        VideoFile file;
        file.name = f.value("name", "");
        // A plain name: the file lands in the output folder and nowhere else.
        if (file.name.empty() || file.name.find('/') != std::string::npos || file.name.find('\\') != std::string::npos ||
            file.name.starts_with(".") || !file.name.ends_with(".mp4"))
            errors.push_back(fmt::format("{}: {}/name: a plain file name ending in .mp4", shownName, at));
        file.codec = f.value("codec", "");
        if (file.codec != "libx264" && file.codec != "libx265")
            errors.push_back(fmt::format("{}: {}/codec: \"libx264\" or \"libx265\"", shownName, at));
        file.width = static_cast<int>(number(f, "width", at, 16, 4096, 0));
        file.height = static_cast<int>(number(f, "height", at, 16, 4096, 0));
        // The 4:2:0 pixel format used for encoding stores colour at half the width and half the
        // height. A size that was out of range is 0 by now and adds no second message here.
        if (file.width % 2 || file.height % 2) errors.push_back(fmt::format("{}: {}: width and height must be even", shownName, at));
        file.quality = static_cast<int>(number(f, "quality", at, 0, 51, 28));
        doc.files.push_back(file);
    }
    return doc;
}

// The order of calls matters: each encoder is opened before its settings are copied to a stream,
// both streams exist before the header is written, and both encoders are drained before the
// trailer. On failure a partly written file may remain at outPath; BuildVideos removes it.
bool EncodeVideo(const VideoDocument& doc, const VideoFile& file, const fs::path& outPath, std::string& error) {
    // The encoders' progress lines are noise in a build; their failures come back as codes.
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* rawOut = nullptr;
    // The format is named outright because the path BuildVideos passes ends in ".partial", from
    // which no format could be guessed.
    int rc = avformat_alloc_output_context2(&rawOut, nullptr, "mp4", outPath.string().c_str());
    if (rc < 0 || !rawOut) {
        error = "no MP4 writer: " + AvError(rc);
        return false;
    }
    std::unique_ptr<AVFormatContext, OutputFree> out(rawOut);
    // Same inputs, same bytes: no library version or creation time in the file.
    out->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* videoCodec = avcodec_find_encoder_by_name(file.codec.c_str());
    const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!videoCodec || !audioCodec) {
        error = fmt::format("no {} encoder", !videoCodec ? file.codec : std::string("AAC"));
        return false;
    }
    CodecContext video(avcodec_alloc_context3(videoCodec));
    video->width = file.width;
    video->height = file.height;
    // One tick is one picture, so a picture's timestamp is simply its index.
    video->time_base = AVRational{1, doc.frameRate};
    video->framerate = AVRational{doc.frameRate, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most one second of pictures lies between key frames.
    video->gop_size = doc.frameRate;
    // Without B-frames the packets leave the encoder in the order the pictures are shown.
    video->max_b_frames = 0;
    video->flags |= AV_CODEC_FLAG_BITEXACT;
    // MP4 keeps the codec's setup data in the file header instead of in the stream. The flag has
    // to be set before avcodec_open2, which produces that data.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", "veryfast", 0);
    // The game decodes the film in software beside its own frame: no loop filters to undo.
    av_opt_set(video->priv_data, "tune", "fastdecode", 0);
    av_opt_set_double(video->priv_data, "crf", file.quality, 0);
    // One thread: the encoders' output then depends on nothing but the frames.
    if (file.codec == "libx265") {
        av_opt_set(video->priv_data, "x265-params", "log-level=error:pools=none:frame-threads=1:info=0", 0);
        av_opt_set(video->priv_data, "tag", "hvc1", 0);
    } else {
        video->thread_count = 1;
    }
    if ((rc = avcodec_open2(video.get(), videoCodec, nullptr)) < 0) {
        error = fmt::format("{} refuses its settings: {}", file.codec, AvError(rc));
        return false;
    }
    if (file.codec == "libx265") video->codec_tag = MKTAG('h', 'v', 'c', '1');
    AVStream* videoStream = avformat_new_stream(out.get(), nullptr);
    videoStream->time_base = video->time_base;
    avcodec_parameters_from_context(videoStream->codecpar, video.get());
    // The muxer reads the tag from codecpar. "hvc1" marks HEVC whose parameter sets are in the
    // header, and some players accept no other tag.
    if (file.codec == "libx265") videoStream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');

    CodecContext audio(avcodec_alloc_context3(audioCodec));
    // Planar float: left and right lie in separate buffers, so the interleaved sound is split when
    // a chunk is filled.
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = doc.sampleRate;
    av_channel_layout_default(&audio->ch_layout, 2);
    audio->bit_rate = 96000;
    // One tick is one sample, so a chunk's timestamp is the position of its first sample.
    audio->time_base = AVRational{1, doc.sampleRate};
    audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((rc = avcodec_open2(audio.get(), audioCodec, nullptr)) < 0) {
        error = "the AAC encoder refuses its settings: " + AvError(rc);
        return false;
    }
    AVStream* audioStream = avformat_new_stream(out.get(), nullptr);
    audioStream->time_base = audio->time_base;
    avcodec_parameters_from_context(audioStream->codecpar, audio.get());

    // Opened only after both encoders accepted their settings, so a refused setting creates no
    // file.
    if ((rc = avio_open(&out->pb, outPath.string().c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = fmt::format("{} cannot be written: {}", outPath.string(), AvError(rc));
        return false;
    }
    if ((rc = avformat_write_header(out.get(), nullptr)) < 0) {
        error = "the MP4 header cannot be written: " + AvError(rc);
        return false;
    }

    Packet packet(av_packet_alloc());
    Frame picture(av_frame_alloc());
    picture->format = video->pix_fmt;
    picture->width = file.width;
    picture->height = file.height;
    // The buffer's size comes from format, width and height, so these must be set first. The sound
    // chunk below likewise needs its format, sample count and channel layout.
    av_frame_get_buffer(picture.get(), 0);
    // Source and target have the same size, so only the pixel format changes. The exact-rounding
    // flags keep the result from depending on the processor's fast paths.
    std::unique_ptr<SwsContext, SwsFree> toYuv(sws_getContext(file.width, file.height, AV_PIX_FMT_BGRA, file.width, file.height, AV_PIX_FMT_YUV420P,
                                                              SWS_BICUBIC | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    // Four bytes a pixel without padding: 1920 wide gives 7680 bytes a row, and 1080 rows give
    // 8,294,400 bytes.
    const int stride = file.width * 4;
    std::vector<uint8_t> canvas(static_cast<size_t>(stride) * file.height);

    const std::vector<float> sound = SynthesizePrologueSound(doc.sampleRate, doc.seconds);
    const int64_t soundFrames = static_cast<int64_t>(sound.size() / 2);
    Frame chunk(av_frame_alloc());
    chunk->format = audio->sample_fmt;
    // The encoder sets frame_size when it is opened, so this cannot move above avcodec_open2.
    chunk->nb_samples = audio->frame_size;
    av_channel_layout_copy(&chunk->ch_layout, &audio->ch_layout);
    chunk->sample_rate = audio->sample_rate;
    av_frame_get_buffer(chunk.get(), 0);

    // CheckVideos works out its expected count with the same rounding, so the two must change
    // together. At 4 seconds and 30 fps both get 120.
    const int frames = static_cast<int>(std::lround(doc.seconds * doc.frameRate));
    int64_t soundAt = 0;
    for (int i = 0; i < frames; ++i) {
        DrawPrologueFrame(canvas.data(), file.width, file.height, stride, double(i) / doc.frameRate, doc.seconds);
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame its own buffer before the pixels are overwritten.
        av_frame_make_writable(picture.get());
        const uint8_t* src[1] = {canvas.data()};
        sws_scale(toYuv.get(), src, &stride, 0, file.height, picture->data, picture->linesize);
        picture->pts = i;
        if ((rc = EncodeAndWrite(out.get(), video.get(), videoStream, picture.get(), packet.get())) < 0) break;
        // The sound keeps up with the pictures written so far.
        const int64_t soundDue = std::min<int64_t>(soundFrames, static_cast<int64_t>(std::llround(double(i + 1) / doc.frameRate * doc.sampleRate)));
        // Whole chunks are sent until the sound reaches the end of this picture. At 30 fps and
        // 44100 Hz the first picture needs 1470 samples, so with 1024-sample chunks two are sent
        // and soundAt is 2048; the second needs 2940 and takes one more.
        while (rc >= 0 && soundAt < soundDue) {
            av_frame_make_writable(chunk.get());
            auto* left = reinterpret_cast<float*>(chunk->data[0]);
            auto* right = reinterpret_cast<float*>(chunk->data[1]);
            // The last chunk is usually short and is filled up with silence. Of 176,400 samples in
            // chunks of 1024, the 173rd holds 272 real samples and 752 zeros.
            const int n = static_cast<int>(std::min<int64_t>(audio->frame_size, soundFrames - soundAt));
            for (int s = 0; s < audio->frame_size; ++s) {
                left[s] = s < n ? sound[size_t(soundAt + s) * 2] : 0.0f;
                right[s] = s < n ? sound[size_t(soundAt + s) * 2 + 1] : 0.0f;
            }
            chunk->pts = soundAt;
            soundAt += audio->frame_size;
            rc = EncodeAndWrite(out.get(), audio.get(), audioStream, chunk.get(), packet.get());
        }
        if (rc < 0) break;
    }
    // A null frame makes each encoder hand over the packets it still holds. A failure in the loop
    // or in one of these steps skips the rest and is reported once below.
    if (rc >= 0) rc = EncodeAndWrite(out.get(), video.get(), videoStream, nullptr, packet.get());
    if (rc >= 0) rc = EncodeAndWrite(out.get(), audio.get(), audioStream, nullptr, packet.get());
    // The trailer writes the index that players need to find the samples, so it comes after the
    // last packet.
    if (rc >= 0) rc = av_write_trailer(out.get());
    if (rc < 0) {
        error = "encoding failed: " + AvError(rc);
        return false;
    }
    return true;
}

// Decodes the whole video stream and counts the pictures that come out, not what the header
// claims. Sound is only looked for, not decoded. width and height are set only once the decoder
// has opened.
bool InspectVideo(const fs::path& path, int& frames, bool& hasAudio, int& width, int& height, std::string& error) {
    frames = 0;
    hasAudio = false;
    av_log_set_level(AV_LOG_ERROR);
    AVFormatContext* rawIn = nullptr;
    int rc = avformat_open_input(&rawIn, path.string().c_str(), nullptr, nullptr);
    if (rc < 0) {
        error = "does not open: " + AvError(rc);
        return false;
    }
    std::unique_ptr<AVFormatContext, InputFree> in(rawIn);
    if ((rc = avformat_find_stream_info(in.get(), nullptr)) < 0) {
        error = "has no readable streams: " + AvError(rc);
        return false;
    }
    hasAudio = av_find_best_stream(in.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        error = "has no video stream";
        return false;
    }
    CodecContext decoder(avcodec_alloc_context3(codec));
    // Hands the decoder the size and the setup data from the file header, which it needs before
    // the first packet.
    avcodec_parameters_to_context(decoder.get(), in->streams[index]->codecpar);
    if ((rc = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
        error = "its video does not decode: " + AvError(rc);
        return false;
    }
    width = decoder->width;
    height = decoder->height;
    Packet packet(av_packet_alloc());
    Frame frame(av_frame_alloc());
    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) ++frames;
    };
    while (av_read_frame(in.get(), packet.get()) >= 0) {
        // A packet the decoder refuses is passed over and not reported here; damage shows as a
        // lower count, which CheckVideos compares with the expected one.
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) drain();
        av_packet_unref(packet.get());
    }
    // A null packet ends the input, so the decoder releases pictures it was holding back. Without
    // it the count could fall short.
    avcodec_send_packet(decoder.get(), nullptr);
    drain();
    return true;
}

// A mistake in the document stops the build before any encoding, but a file that fails to encode
// doesn't stop the others.
VideoBuild BuildVideos(const fs::path& contentRoot, const fs::path& outputRoot) {
    VideoBuild build;
    const VideoDocument doc = ReadVideoDocument(contentRoot / kVideoDocument, kVideoDocument, build.errors);
    if (!build.Ok()) return build;
    std::error_code ec;
    fs::create_directories(outputRoot, ec);
    for (const VideoFile& file : doc.files) {
        // Each setting that affects the encoded bytes must appear in this text. One left out could
        // change without the file being made again.
        const std::string inputs = fmt::format("{}\n{} fps {} s {} Hz\n{} {} {}x{} q{}", kRulesVersion, doc.frameRate, doc.seconds, doc.sampleRate, file.name,
                                               file.codec, file.width, file.height, file.quality);
        const std::string digest = Digest(inputs);
        const fs::path target = outputRoot / file.name, stamp = target.string() + ".sha256";
        bool ok = false, fileOk = false;
        const std::string recorded = ReadFile(stamp, ok), existing = ReadFile(target, fileOk);
        // The first digest catches changed inputs, the second a target that was altered or
        // replaced since it was made. If either file is missing, the video is made again.
        if (ok && fileOk && recorded == digest + "\n" + Digest(existing)) {
            ++build.cached;
            continue;
        }
        // Written beside its place and moved there whole: an interrupted build leaves no torn file.
        const fs::path partial = target.string() + ".partial";
        std::string error;
        if (!EncodeVideo(doc, file, partial, error)) {
            // Only the temporary file goes; a target from an earlier build stays as it was.
            fs::remove(partial, ec);
            build.errors.push_back(fmt::format("{}: {}: cannot be encoded ({})", kVideoDocument, file.name, error));
            continue;
        }
        // EncodeVideo has closed the file by now, and the rename replaces an existing target. It
        // also resets ec, so the test below doesn't see an older error.
        fs::rename(partial, target, ec);
        bool written = false;
        const std::string bytes = ReadFile(target, written);
        // The layout, two digests with one newline between and none at the end, must match the
        // comparison above exactly, or no file would ever count as cached.
        std::ofstream(stamp, std::ios::binary | std::ios::trunc) << digest << "\n" << Digest(bytes);
        if (ec || !written) {
            build.errors.push_back(fmt::format("{}: {}: cannot be written", kVideoDocument, file.name));
            continue;
        }
        ++build.made;
    }
    return build;
}

// Reads the document afresh and checks cached files as well as new ones. Each file adds at most
// one message: why it could not be inspected, or how its contents differ.
std::vector<std::string> CheckVideos(const fs::path& contentRoot, const fs::path& outputRoot) {
    std::vector<std::string> errors;
    const VideoDocument doc = ReadVideoDocument(contentRoot / kVideoDocument, kVideoDocument, errors);
    if (!errors.empty()) return errors;
    const int expected = static_cast<int>(std::lround(doc.seconds * doc.frameRate));
    for (const VideoFile& file : doc.files) {
        int frames = 0, width = 0, height = 0;
        bool hasAudio = false;
        std::string reason;
        if (!InspectVideo(outputRoot / file.name, frames, hasAudio, width, height, reason))
            errors.push_back(fmt::format("{}: {}", file.name, reason));
        else if (frames != expected || width != file.width || height != file.height || !hasAudio)
            errors.push_back(fmt::format("{}: holds {} frames of {}x{}{}, not {} of {}x{} with sound", file.name, frames, width, height,
                                         hasAudio ? " with sound" : "", expected, file.width, file.height));
    }
    return errors;
}

}  // namespace cb::content
