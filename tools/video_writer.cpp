// The capture's encoder: FFmpeg's libx264 and native AAC encoders and its muxers, called
// through their public API, set as video sites ask for uploads: H.264 High with closed GOPs
// of half a second and two B-frames at most, AAC-LC at 48 kHz, and in MP4 the index first
// and no edit list. Sound is resampled once, gathered into the AAC encoder's frames; time
// stamps count pictures and samples, so the two streams stay in step to the sample.
//
// The AAC encoder's priming: a decoder's first `initial_padding` samples are the encoder's
// start-up, not sound. Without an edit list to hide them, every player plays them, so the
// sound is fed to the encoder that many samples on (the range's first 21 ms are not
// encoded) and its packets are stamped from 0: each decoded sample plays at its show time.
#include "tools/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

#include "host/mixer.h"

struct VideoWriterState {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scale = nullptr;
    SwrContext* resample = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    AVAudioFifo* pending = nullptr;  // resampled sound not yet encoded
    int width = 0, height = 0;
    int64_t frames = 0;
    int64_t samplesOut = 0;   // sound samples handed to the encoder
    int64_t toSkip = 0;       // resampled samples still to drop for the encoder's priming
    int64_t skipped = 0;      // and those dropped, made good with silence at the end
    std::vector<float> resampled[2];
    bool pcm = false;
    int joinFps = 0;          // the sound stored as the mixer made it (a part's), not AAC
    std::vector<int16_t> pcmPending;
    bool headerWritten = false;
};

namespace {

std::string Describe(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

// Sends a frame (or, with none, the end) and writes every packet that comes out.
int Encode(VideoWriterState& s, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) return result;
    for (;;) {
        result = avcodec_receive_packet(codec, s.packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
        if (result < 0) return result;
        av_packet_rescale_ts(s.packet, codec->time_base, stream->time_base);
        s.packet->stream_index = stream->index;
        result = av_interleaved_write_frame(s.format, s.packet);
        if (result < 0) return result;
    }
}

// A part's sound, as the mixer made it: stored whole, in frames of 1024.
int EncodePcm(VideoWriterState& s, const int16_t* samples, int count, bool last) {
    s.pcmPending.insert(s.pcmPending.end(), samples, samples + 2 * size_t(count));
    constexpr int frameSize = 1024;
    while (s.pcmPending.size() >= 2 * size_t(frameSize) || (last && !s.pcmPending.empty())) {
        const int n = std::min<int>(frameSize, static_cast<int>(s.pcmPending.size() / 2));
        int result = av_frame_make_writable(s.sound);
        if (result < 0) return result;
        s.sound->nb_samples = n;
        std::copy_n(s.pcmPending.begin(), 2 * n, reinterpret_cast<int16_t*>(s.sound->data[0]));
        s.pcmPending.erase(s.pcmPending.begin(), s.pcmPending.begin() + 2 * n);
        s.sound->pts = s.samplesOut;
        s.samplesOut += n;
        result = Encode(s, s.audio, s.audioStream, s.sound);
        if (result < 0) return result;
    }
    return 0;
}

// Resamples `count` mixer frames (none: the resampler's rest) into the pending sound, less
// what the priming skips.
int Resample(VideoWriterState& s, const int16_t* samples, int count) {
    const int room = swr_get_out_samples(s.resample, count);
    if (room < 0) return room;
    for (auto& channel : s.resampled) channel.resize(size_t(room));
    uint8_t* out[2] = {reinterpret_cast<uint8_t*>(s.resampled[0].data()),
                       reinterpret_cast<uint8_t*>(s.resampled[1].data())};
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples)};
    const int made = swr_convert(s.resample, out, room, samples ? in : nullptr, count);
    if (made < 0) return made;
    const int skip = static_cast<int>(std::min<int64_t>(s.toSkip, made));
    s.toSkip -= skip;
    s.skipped += skip;
    void* kept[2] = {s.resampled[0].data() + skip, s.resampled[1].data() + skip};
    return av_audio_fifo_write(s.pending, kept, made - skip) < 0 ? AVERROR(ENOMEM) : 0;
}

// Encodes whole AAC frames from the pending sound; at the end, the rest as a last, short one.
int EncodeSound(VideoWriterState& s, bool last) {
    const int frameSize = s.audio->frame_size;
    while (av_audio_fifo_size(s.pending) >= frameSize || (last && av_audio_fifo_size(s.pending) > 0)) {
        const int count = std::min(frameSize, av_audio_fifo_size(s.pending));
        int result = av_frame_make_writable(s.sound);
        if (result < 0) return result;
        s.sound->nb_samples = count;
        if (av_audio_fifo_read(s.pending, reinterpret_cast<void**>(s.sound->data), count) != count) {
            return AVERROR_BUG;
        }
        // Stamped past the priming, so that the packets start at 0.
        s.sound->pts = s.samplesOut + s.audio->initial_padding;
        s.samplesOut += count;
        result = Encode(s, s.audio, s.audioStream, s.sound);
        if (result < 0) return result;
    }
    return 0;
}

}  // namespace

VideoWriter::VideoWriter() : state_(new VideoWriterState) {}

VideoWriter::~VideoWriter() {
    VideoWriterState& s = *state_;
    if (s.format && !(s.format->oformat->flags & AVFMT_NOFILE)) avio_closep(&s.format->pb);
    avformat_free_context(s.format);
    avcodec_free_context(&s.video);
    avcodec_free_context(&s.audio);
    sws_freeContext(s.scale);
    swr_free(&s.resample);
    if (s.pending) av_audio_fifo_free(s.pending);
    av_frame_free(&s.picture);
    av_frame_free(&s.sound);
    av_packet_free(&s.packet);
    delete state_;
}

int64_t VideoWriter::Frames() const { return state_->frames; }

int KeyFrameInterval(int fps) { return std::max(1, fps / 2); }

bool UsesBt709(int height) { return height >= 720; }

namespace {

// The H.264 encoder and its stream.
std::string OpenVideo(VideoWriterState& s, int width, int height, int fps, int crf) {
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264) return "FFmpeg has no H.264 encoder (libx264) here";
    s.video = avcodec_alloc_context3(h264);
    s.video->width = width;
    s.video->height = height;
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    s.video->time_base = AVRational{1, fps};
    s.video->framerate = AVRational{fps, 1};
    // A key frame (IDR, closed GOP) every half second exactly, none at scene cuts, so that a
    // capture can be cut at any GOP's start.
    s.video->gop_size = KeyFrameInterval(fps);
    s.video->keyint_min = KeyFrameInterval(fps);
    s.video->max_b_frames = 2;
    // The matrix the tags name is the one swscale converts with, into limited range.
    const bool hd = UsesBt709(height);
    s.video->colorspace = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    s.video->color_primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
    s.video->color_trc = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
    s.video->color_range = AVCOL_RANGE_MPEG;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A fast preset keeps the encoder well behind the renderer in cost.
    av_opt_set(s.video->priv_data, "preset", "veryfast", 0);
    av_opt_set(s.video->priv_data, "profile", "high", 0);
    av_opt_set(s.video->priv_data, "crf", std::to_string(crf).c_str(), 0);
    av_opt_set(s.video->priv_data, "x264-params", "scenecut=0:open-gop=0:b-pyramid=none", 0);
    int result = avcodec_open2(s.video, h264, nullptr);
    if (result < 0) return Describe("cannot open the H.264 encoder", result);
    s.videoStream = avformat_new_stream(s.format, nullptr);
    if (!s.videoStream) return "cannot add the video stream";
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    s.videoStream->time_base = s.video->time_base;

    s.scale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!s.scale) return "cannot set up the picture conversion";
    const int* matrix = sws_getCoefficients(hd ? SWS_CS_ITU709 : SWS_CS_ITU601);
    sws_setColorspaceDetails(s.scale, matrix, 1, matrix, 0, 0, 1 << 16, 1 << 16);
    s.picture = av_frame_alloc();
    s.picture->format = AV_PIX_FMT_YUV420P;
    s.picture->width = width;
    s.picture->height = height;
    if (av_frame_get_buffer(s.picture, 0) < 0) return "out of memory";
    return "";
}

// The sound's encoder and its stream: AAC-LC at 48 kHz resampled from the mixer's rate, or
// for a part the mixer's own samples, exactly.
std::string OpenSound(VideoWriterState& s, bool pcm) {
    s.pcm = pcm;
    const AVCodec* codec = avcodec_find_encoder(pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC);
    if (!codec) return "FFmpeg has no AAC encoder here";
    const int rate = pcm ? static_cast<int>(mixRate) : videoSoundRate;
    s.audio = avcodec_alloc_context3(codec);
    s.audio->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    s.audio->sample_rate = rate;
    av_channel_layout_default(&s.audio->ch_layout, 2);
    if (!pcm) {
        s.audio->bit_rate = 384000;
        s.audio->profile = FF_PROFILE_AAC_LOW;
    }
    s.audio->time_base = AVRational{1, rate};
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(s.audio, codec, nullptr);
    if (result < 0) return Describe("cannot open the sound encoder", result);
    if (!pcm && s.audio->frame_size <= 0) return "the AAC encoder takes no fixed frame size";
    s.audioStream = avformat_new_stream(s.format, nullptr);
    if (!s.audioStream) return "cannot add the sound stream";
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
    s.audioStream->time_base = s.audio->time_base;

    s.sound = av_frame_alloc();
    s.sound->format = s.audio->sample_fmt;
    s.sound->sample_rate = rate;
    av_channel_layout_copy(&s.sound->ch_layout, &s.audio->ch_layout);
    s.sound->nb_samples = pcm ? 1024 : s.audio->frame_size;
    if (av_frame_get_buffer(s.sound, 0) < 0) return "out of memory";
    if (pcm) return "";

    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    result = swr_alloc_set_opts2(&s.resample, &stereo, AV_SAMPLE_FMT_FLTP, videoSoundRate, &stereo,
                                 AV_SAMPLE_FMT_S16, mixRate, 0, nullptr);
    if (result < 0 || swr_init(s.resample) < 0) return "cannot set up the sound conversion";
    s.pending = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, videoSoundRate);
    if (!s.pending) return "out of memory";
    s.toSkip = s.audio->initial_padding;
    return "";
}

// Opens the file and writes its header. MP4 and a part's QuickTime file: the index before
// the data, no edit list, and the B-frames' negative composition offsets kept, so that the
// first picture is at 0 without one.
std::string StartFile(VideoWriterState& s, const std::string& path, const std::string& note) {
    if (!(s.format->oformat->flags & AVFMT_NOFILE)) {
        const int result = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) return Describe("cannot write", result);
    }
    if (!note.empty()) av_dict_set(&s.format->metadata, "comment", note.c_str(), 0);
    AVDictionary* muxing = nullptr;
    const std::string name = s.format->oformat->name;
    if (name == "mp4" || name == "mov") {
        av_dict_set(&muxing, "movflags", "+faststart+negative_cts_offsets", 0);
        av_dict_set(&muxing, "use_editlist", "0", 0);
    }
    const int result = avformat_write_header(s.format, &muxing);
    av_dict_free(&muxing);
    if (result < 0) return Describe("cannot start the file", result);
    s.headerWritten = true;
    return "";
}

std::string SetUpContainer(VideoWriterState& s, const std::string& path, const std::string& container) {
    // The encoders' own reports would bury the progress line; errors still come through.
    av_log_set_level(AV_LOG_ERROR);
    s.packet = av_packet_alloc();
    const int result = avformat_alloc_output_context2(&s.format, nullptr, container.c_str(), path.c_str());
    return result < 0 ? Describe("cannot set up the container", result) : "";
}

// The sound handed on: resampled and encoded, or stored as it is.
int AddSound(VideoWriterState& s, const int16_t* samples, int count) {
    if (s.pcm) return EncodePcm(s, samples, count, false);
    const int result = Resample(s, samples, count);
    return result < 0 ? result : EncodeSound(s, false);
}

}  // namespace

bool VideoWriter::Open(const std::string& path, const std::string& container, int width,
                       int height, int fps, int crf, std::string& error, const std::string& note,
                       bool partSound) {
    VideoWriterState& s = *state_;
    s.width = width;
    s.height = height;
    error = SetUpContainer(s, path, container);
    if (error.empty()) error = OpenVideo(s, width, height, fps, crf);
    if (error.empty()) error = OpenSound(s, partSound);
    if (error.empty()) error = StartFile(s, path, note);
    return error.empty();
}

bool VideoWriter::OpenJoin(const std::string& path, const std::string& container,
                           const std::string& firstPart, int fps, std::string& error) {
    VideoWriterState& s = *state_;
    error = SetUpContainer(s, path, container);
    AVFormatContext* part = nullptr;
    if (error.empty() && avformat_open_input(&part, firstPart.c_str(), nullptr, nullptr) < 0) {
        error = "cannot read " + firstPart;
    }
    if (error.empty() && (avformat_find_stream_info(part, nullptr) < 0 || part->nb_streams < 1)) {
        error = "no streams in " + firstPart;
    }
    if (error.empty()) {
        // The parts' pictures are copied as they are: their stream's description with them.
        s.videoStream = avformat_new_stream(s.format, nullptr);
        if (!s.videoStream || avcodec_parameters_copy(s.videoStream->codecpar, part->streams[0]->codecpar) < 0) {
            error = "cannot add the video stream";
        } else {
            s.videoStream->codecpar->codec_tag = 0;
            s.videoStream->time_base = AVRational{1, fps};
            s.joinFps = fps;
        }
    }
    avformat_close_input(&part);
    if (error.empty()) error = OpenSound(s, false);
    if (error.empty()) error = StartFile(s, path, "");
    return error.empty();
}

bool VideoWriter::AppendPart(const std::string& part, std::string& error) {
    VideoWriterState& s = *state_;
    AVFormatContext* in = nullptr;
    if (avformat_open_input(&in, part.c_str(), nullptr, nullptr) < 0) {
        error = "cannot read " + part;
        return false;
    }
    int result = avformat_find_stream_info(in, nullptr);
    const AVRational frame{1, s.joinFps};
    const int64_t offset = s.frames;
    while (result >= 0 && (result = av_read_frame(in, s.packet)) >= 0) {
        const AVStream* stream = in->streams[s.packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            av_packet_rescale_ts(s.packet, stream->time_base, frame);
            s.packet->pts += offset;
            s.packet->dts += offset;
            s.packet->pos = -1;
            ++s.frames;
            av_packet_rescale_ts(s.packet, frame, s.videoStream->time_base);
            s.packet->stream_index = s.videoStream->index;
            result = av_interleaved_write_frame(s.format, s.packet);
        } else if (stream->codecpar->codec_id == AV_CODEC_ID_PCM_S16LE) {
            result = AddSound(s, reinterpret_cast<const int16_t*>(s.packet->data), s.packet->size / 4);
            av_packet_unref(s.packet);
        } else {
            av_packet_unref(s.packet);
        }
    }
    avformat_close_input(&in);
    if (result == AVERROR_EOF) return true;
    error = Describe(("cannot copy " + part).c_str(), result);
    return false;
}

std::string ReadFileNote(const std::string& path, int64_t& frames) {
    frames = 0;
    AVFormatContext* in = nullptr;
    av_log_set_level(AV_LOG_ERROR);
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return "";
    std::string note;
    if (const AVDictionaryEntry* entry = av_dict_get(in->metadata, "comment", nullptr, 0)) note = entry->value;
    if (avformat_find_stream_info(in, nullptr) >= 0 && in->nb_streams > 0) {
        frames = in->streams[0]->nb_frames;
    }
    avformat_close_input(&in);
    return note;
}

bool VideoWriter::AddFrame(const uint8_t* rgba, const int16_t* samples, int sampleFrames,
                           std::string& error) {
    VideoWriterState& s = *state_;
    int result = av_frame_make_writable(s.picture);
    if (result < 0) return error = Describe("cannot encode", result), false;
    // The GL's first row is the bottom one: read the rows from the last up.
    const int stride = s.width * 4;
    const uint8_t* top[1] = {rgba + static_cast<size_t>(s.height - 1) * stride};
    const int strides[1] = {-stride};
    sws_scale(s.scale, top, strides, 0, s.height, s.picture->data, s.picture->linesize);
    s.picture->pts = s.frames++;
    result = Encode(s, s.video, s.videoStream, s.picture);
    if (result < 0) return error = Describe("cannot encode a picture", result), false;

    result = AddSound(s, samples, sampleFrames);
    if (result < 0) return error = Describe("cannot encode the sound", result), false;
    return true;
}

bool VideoWriter::Close(std::string& error) {
    VideoWriterState& s = *state_;
    if (!s.headerWritten) return true;
    // The resampler's rest, then silence for the priming's share.
    int result = s.pcm ? EncodePcm(s, nullptr, 0, true) : Resample(s, nullptr, 0);
    if (result >= 0 && !s.pcm) {
        const std::vector<float> silence(size_t(s.skipped), 0.0f);
        void* planes[2] = {const_cast<float*>(silence.data()), const_cast<float*>(silence.data())};
        if (av_audio_fifo_write(s.pending, planes, static_cast<int>(s.skipped)) < 0) {
            result = AVERROR(ENOMEM);
        }
    }
    if (result >= 0 && !s.pcm) result = EncodeSound(s, true);
    if (result >= 0) result = Encode(s, s.audio, s.audioStream, nullptr);
    if (result >= 0 && s.video) result = Encode(s, s.video, s.videoStream, nullptr);
    const int trailer = av_write_trailer(s.format);
    s.headerWritten = false;
    // Closed here, so that the file is complete before it is renamed and measured.
    if (!(s.format->oformat->flags & AVFMT_NOFILE)) avio_closep(&s.format->pb);
    if (result < 0) return error = Describe("cannot finish the encoding", result), false;
    if (trailer < 0) return error = Describe("cannot end the file", trailer), false;
    return true;
}
