// The capture's encoder: FFmpeg's libx264 and native AAC encoders and its muxers, called
// through their public API. Sound is gathered into the AAC encoder's 1024-sample frames;
// time stamps count pictures and samples, so the two streams stay in step to the sample.
#include "tools/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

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
    int width = 0, height = 0;
    int64_t frames = 0;
    int64_t samplesOut = 0;       // sound samples handed to the encoder
    std::vector<int16_t> pending;  // interleaved stereo samples not yet encoded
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

// Encodes whole AAC frames from the pending samples; at the end, the rest as a last, short one.
int EncodeSound(VideoWriterState& s, bool last) {
    const int frameSize = s.audio->frame_size;
    while (s.pending.size() >= size_t(frameSize) * 2 || (last && !s.pending.empty())) {
        const int count = std::min<int>(frameSize, static_cast<int>(s.pending.size() / 2));
        int result = av_frame_make_writable(s.sound);
        if (result < 0) return result;
        s.sound->nb_samples = count;
        const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(s.pending.data())};
        result = swr_convert(s.resample, s.sound->data, count, in, count);
        if (result < 0) return result;
        s.sound->pts = s.samplesOut;
        s.samplesOut += count;
        s.pending.erase(s.pending.begin(), s.pending.begin() + 2 * count);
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
    av_frame_free(&s.picture);
    av_frame_free(&s.sound);
    av_packet_free(&s.packet);
    delete state_;
}

int64_t VideoWriter::Frames() const { return state_->frames; }

bool VideoWriter::Open(const std::string& path, const std::string& container, int width,
                       int height, int fps, int crf, std::string& error) {
    VideoWriterState& s = *state_;
    // The encoders' own reports would bury the progress line; errors still come through.
    av_log_set_level(AV_LOG_ERROR);
    s.width = width;
    s.height = height;
    int result = avformat_alloc_output_context2(&s.format, nullptr, container.c_str(), path.c_str());
    if (result < 0) return error = Describe("cannot set up the container", result), false;

    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!h264 || !aac) return error = "FFmpeg has no H.264 (libx264) or AAC encoder here", false;

    s.video = avcodec_alloc_context3(h264);
    s.video->width = width;
    s.video->height = height;
    s.video->pix_fmt = AV_PIX_FMT_YUV420P;
    s.video->time_base = AVRational{1, fps};
    s.video->framerate = AVRational{fps, 1};
    s.video->gop_size = 2 * fps;
    // swscale converts with the BT.601 matrix into limited range; say so in the stream.
    s.video->colorspace = AVCOL_SPC_SMPTE170M;
    s.video->color_primaries = AVCOL_PRI_SMPTE170M;
    s.video->color_trc = AVCOL_TRC_SMPTE170M;
    s.video->color_range = AVCOL_RANGE_MPEG;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // A fast preset keeps the encoder well behind the renderer in cost.
    av_opt_set(s.video->priv_data, "preset", "veryfast", 0);
    av_opt_set(s.video->priv_data, "crf", std::to_string(crf).c_str(), 0);
    result = avcodec_open2(s.video, h264, nullptr);
    if (result < 0) return error = Describe("cannot open the H.264 encoder", result), false;

    s.audio = avcodec_alloc_context3(aac);
    s.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    s.audio->sample_rate = static_cast<int>(mixRate);
    av_channel_layout_default(&s.audio->ch_layout, 2);
    s.audio->bit_rate = 192000;
    s.audio->time_base = AVRational{1, static_cast<int>(mixRate)};
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER) s.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    result = avcodec_open2(s.audio, aac, nullptr);
    if (result < 0) return error = Describe("cannot open the AAC encoder", result), false;
    if (s.audio->frame_size <= 0) return error = "the AAC encoder takes no fixed frame size", false;

    s.videoStream = avformat_new_stream(s.format, nullptr);
    s.audioStream = avformat_new_stream(s.format, nullptr);
    if (!s.videoStream || !s.audioStream) return error = "cannot add the streams", false;
    avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    avcodec_parameters_from_context(s.audioStream->codecpar, s.audio);
    s.videoStream->time_base = s.video->time_base;
    s.audioStream->time_base = s.audio->time_base;

    s.scale = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BICUBIC, nullptr, nullptr, nullptr);
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    result = swr_alloc_set_opts2(&s.resample, &stereo, AV_SAMPLE_FMT_FLTP, mixRate, &stereo,
                                 AV_SAMPLE_FMT_S16, mixRate, 0, nullptr);
    if (result < 0 || swr_init(s.resample) < 0 || !s.scale) {
        return error = "cannot set up the picture or sound conversion", false;
    }

    s.picture = av_frame_alloc();
    s.picture->format = AV_PIX_FMT_YUV420P;
    s.picture->width = width;
    s.picture->height = height;
    s.sound = av_frame_alloc();
    s.sound->format = AV_SAMPLE_FMT_FLTP;
    s.sound->sample_rate = static_cast<int>(mixRate);
    av_channel_layout_copy(&s.sound->ch_layout, &s.audio->ch_layout);
    s.sound->nb_samples = s.audio->frame_size;
    s.packet = av_packet_alloc();
    if (av_frame_get_buffer(s.picture, 0) < 0 || av_frame_get_buffer(s.sound, 0) < 0) {
        return error = "out of memory", false;
    }

    if (!(s.format->oformat->flags & AVFMT_NOFILE)) {
        result = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (result < 0) return error = Describe("cannot write", result), false;
    }
    result = avformat_write_header(s.format, nullptr);
    if (result < 0) return error = Describe("cannot start the file", result), false;
    s.headerWritten = true;
    return true;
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

    s.pending.insert(s.pending.end(), samples, samples + 2 * sampleFrames);
    result = EncodeSound(s, false);
    if (result < 0) return error = Describe("cannot encode the sound", result), false;
    return true;
}

bool VideoWriter::Close(std::string& error) {
    VideoWriterState& s = *state_;
    if (!s.headerWritten) return true;
    int result = EncodeSound(s, true);
    if (result >= 0) result = Encode(s, s.audio, s.audioStream, nullptr);
    if (result >= 0) result = Encode(s, s.video, s.videoStream, nullptr);
    const int trailer = av_write_trailer(s.format);
    s.headerWritten = false;
    // Closed here, so that the file is complete before it is renamed and measured.
    if (!(s.format->oformat->flags & AVFMT_NOFILE)) avio_closep(&s.format->pb);
    if (result < 0) return error = Describe("cannot finish the encoding", result), false;
    if (trailer < 0) return error = Describe("cannot end the file", trailer), false;
    return true;
}
