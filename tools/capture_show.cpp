// capture-show: records the show to a video file with its sound. Every frame of the range
// is drawn at its exact time k / fps, as a run at that rate would draw it (the start is
// reached with the show's own seek), and the sound is the show's mixer for exactly those
// frames. An encoder thread works on the frames while the next ones render. Ctrl-C ends
// the file early but playable; a run that captured nothing leaves no file behind.
//
//   capture-show OUT [--from S] [--to S] [--fps N] [--crf Q] [--size WxH] [-y]
//   capture-show OUT --part K/N [the same options]
//   capture-show OUT --join N [the same options]
//   capture-show --render-only [--from S] [--to S] [--fps N] [--size WxH]
// A part is drawn by itself (it seeks to its first frame) into OUT.part-K-of-N.mov with its
// pictures and the mixer's own sound; the join copies the parts' pictures into OUT and
// encodes their sound once, so that it is the unsplit capture's.
// OUT is checked before anything is drawn, and written under another name until complete
// (tools/output_file.h).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/demo_host.h"
#include "host/mixer.h"
#include "host/soundtrack.h"
#include "render/gl.h"
#include "show/seek.h"
#include "show/show.h"
#include "show/description.h"
#include "host/command_line.h"
#include "tools/capture_parts.h"
#include "tools/output_file.h"
#include "tools/tool_show.h"
#include "tools/video_writer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    std::string out;
    double from = 0.0;
    double to = showLengthMs;
    int fps = 60;
    int crf = 20;
    int width = showWidth, height = showHeight;
    bool renderOnly = false;  // draw and read back, encode nothing: what capturing adds
    bool overwrite = false;
    int part = 0, parts = 0;  // --part K/N
    long join = 0;            // --join N
};

const std::string showSeconds = std::to_string(showLengthMs / 1000);

const CommandSpec captureCommand{
    "capture-show", "OUT", 0, 1,
    {{"--from", "", "S", "start of the range (default 0)"},
     {"--to", "", "S", "end of the range (default " + showSeconds + ")"},
     {"--fps", "", "N", "frames a second, 1 to 240 (default 60)"},
     {"--crf", "", "Q", "picture quality, 0 to 51, lower is better (default 20)"},
     {"--size", "", "WxH", SizeHelp() + ";\neven sides, as video takes"},
     {"--overwrite", "-y", "", "replace OUT if it exists"},
     {"--part", "", "K/N", "draw only the K-th of N parts of the range into OUT.part-K-of-N.mov"},
     {"--join", "", "N", "join the N parts of the range into OUT"},
     {"--render-only", "", "", "in place of OUT: draw and read back, encode nothing"}},
    "Records the show to OUT with its sound: H.264 and AAC in MP4, or in Matroska when OUT\n"
    "ends in .mkv. Frame k is drawn at k / N s, the sound is the show's own for exactly that\n"
    "frame. S is seconds (95, 95.5) or minutes and seconds (1:35), 0 to " + showSeconds +
        ". The music is\n" + showTrackPath + " in the current folder. OUT is refused if it names a folder, a\n"
    "device or another special file, and if it exists, unless -y; a symlink is followed.\n"
    "Ctrl-C ends the file early and playable (status 130).\n"
    "Parts are whole GOPs (half a second) of the range, run in any order, anywhere with the\n"
    "same build; one already made with the same options is left as it is. --join with the\n"
    "same options checks every part and copies their pictures without encoding them again."};

// Reads the whole command line, values and all; nothing, or the refusal's line.
std::optional<std::string> ReadOptions(const CommandLine& line, Options& options) {
    if (auto wrong = ReadShowRange(line, options.from, options.to)) return wrong;
    long fps = options.fps, crf = options.crf;
    if (auto wrong = ReadWholeOption(line, "--fps", 1, 240, fps)) return wrong;
    if (auto wrong = ReadWholeOption(line, "--crf", 0, 51, crf)) return wrong;
    options.fps = static_cast<int>(fps);
    options.crf = static_cast<int>(crf);
    if (auto wrong = ReadSizeOption(line, "--size", options.width, options.height)) return wrong;
    // The video's colours are stored at half the size both ways.
    if (options.width % 2 != 0 || options.height % 2 != 0) {
        return "--size " + line.Value("--size") + ": video takes even sides";
    }
    if (line.Has("--part")) {
        if (auto wrong = ReadPart(line.Value("--part"), options.part, options.parts)) return wrong;
    }
    if (auto wrong = ReadWholeOption(line, "--join", 1, 9999, options.join)) return wrong;
    options.renderOnly = line.Has("--render-only");
    if (options.part && (options.join || options.renderOnly)) return "--part goes alone, without --join or --render-only";
    if (options.join && options.renderOnly) return "--join goes without --render-only";
    options.overwrite = line.Has("--overwrite");
    if (!line.operands.empty()) options.out = line.operands[0];
    if (options.out.empty() == !options.renderOnly) return "name one OUT, or --render-only";
    if (!(options.to > options.from)) return "--to must come after --from";
    return std::nullopt;
}

// What makes a part the one asked for: the build (the program's own bytes, hashed, as
// machines with the same build at the same path share them), the range and its settings.
std::string PartNote(const Options& o, uint64_t first, uint64_t end, int part, int parts) {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a
    std::ifstream self("/proc/self/exe", std::ios::binary);
    char bytes[65536];
    while (self.read(bytes, sizeof bytes) || self.gcount() > 0) {
        for (std::streamsize i = 0; i < self.gcount(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
        }
    }
    char text[256];
    std::snprintf(text, sizeof text, "capture-show build %016llx: frames %llu-%llu at %d fps, %dx%d, crf %d, part %d of %d",
                  static_cast<unsigned long long>(hash), static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(end), o.fps, o.width, o.height, o.crf, part, parts);
    return text;
}

// Whether the part file at `path` is the one asked for and whole.
bool PartIsDone(const std::string& path, const std::string& note, uint64_t frames, std::string& why) {
    std::error_code ignored;
    if (!fs::exists(path, ignored)) return why = "is missing", false;
    int64_t made = 0;
    const std::string found = ReadFileNote(path, made);
    if (found != note) return why = "was made with other options or another build", false;
    if (made != static_cast<int64_t>(frames)) {
        return why = "holds " + std::to_string(made) + " of its " + std::to_string(frames) + " frames", false;
    }
    return true;
}

// --join: every part checked, their pictures copied and their sound encoded once into OUT.
int Join(const Options& options, OutputFile& output, uint64_t first, uint64_t end) {
    const int parts = static_cast<int>(options.join);
    const uint64_t gop = static_cast<uint64_t>(KeyFrameInterval(options.fps));
    std::string why;
    for (int k = 1; k <= parts; ++k) {
        const auto range = PartRange(end - first, gop, k, parts);
        if (!range) {
            std::fprintf(stderr, "capture-show: the range has fewer GOPs than %d parts\n", parts);
            return 1;
        }
        const std::string path = PartPath(options.out, k, parts);
        if (!PartIsDone(path, PartNote(options, first + range->first, first + range->end, k, parts),
                        range->end - range->first, why)) {
            std::fprintf(stderr, "capture-show: part %d of %d, %s, %s\n", k, parts, path.c_str(), why.c_str());
            return 1;
        }
    }
    const std::string container = fs::path(options.out).extension() == ".mkv" ? "matroska" : "mp4";
    VideoWriter writer;
    std::string error;
    bool done = output.Create(error) &&
                writer.OpenJoin(output.PartialPath(), container, PartPath(options.out, 1, parts), options.fps, error);
    for (int k = 1; done && k <= parts; ++k) done = writer.AppendPart(PartPath(options.out, k, parts), error);
    done = done && writer.Close(error) && output.Commit(error);
    if (!done) {
        std::fprintf(stderr, "capture-show: %s: %s\n", options.out.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: %lld frames, %.2f s of show from %.3f s, joined from %d parts\n", options.out.c_str(),
                static_cast<long long>(writer.Frames()), writer.Frames() / static_cast<double>(options.fps),
                first / static_cast<double>(options.fps), parts);
    return 0;
}

std::atomic<bool> stopRequested{false};
extern "C" void RequestStop(int) { stopRequested = true; }

// One captured frame on its way to the encoder.
struct Frame {
    std::vector<uint8_t> rgba;
    std::vector<int16_t> sound;
};

// Hands frames from the renderer to the encoder thread, holding at most a few.
class FrameQueue {
public:
    void Push(Frame frame) {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [&] { return frames_.size() < capacity; });
        frames_.push_back(std::move(frame));
        ready_.notify_one();
    }
    bool Pop(Frame& frame) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !frames_.empty() || closed_; });
        if (frames_.empty()) return false;
        frame = std::move(frames_.front());
        frames_.pop_front();
        space_.notify_one();
        return true;
    }
    void Close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        ready_.notify_all();
    }

private:
    static constexpr size_t capacity = 4;
    std::mutex mutex_;
    std::condition_variable ready_, space_;
    std::deque<Frame> frames_;
    bool closed_ = false;
};

// The encoder thread: takes the frames in order and hands them to the writer; an encoding
// error stops it taking more (Failed), and what was written before stays.
class Encoder {
public:
    explicit Encoder(VideoWriter& writer)
        : thread_([this, &writer] {
              Frame frame;
              while (queue_.Pop(frame)) {
                  if (failed_) continue;
                  if (!writer.AddFrame(frame.rgba.data(), frame.sound.data(),
                                       static_cast<int>(frame.sound.size() / 2), error_)) {
                      failed_ = true;
                  }
              }
          }) {}
    void Push(Frame frame) { queue_.Push(std::move(frame)); }
    bool Failed() const { return failed_; }
    // Waits until every frame handed over is encoded; the error, if one stopped it.
    std::string Finish() {
        queue_.Close();
        thread_.join();
        return error_;
    }

private:
    FrameQueue queue_;
    std::atomic<bool> failed_{false};
    std::string error_;
    std::thread thread_;  // last: it starts once the rest is made
};

// Two pixel buffers: a frame's read-back goes into one while the other's is copied out.
class ReadBack {
public:
    explicit ReadBack(const ToolShow& tool) : tool_(tool) {
        glGenBuffers(2, buffers_);
        for (GLuint buffer : buffers_) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
            glBufferData(GL_PIXEL_PACK_BUFFER, Bytes(), nullptr, GL_STREAM_READ);
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    size_t Bytes() const { return static_cast<size_t>(tool_.width) * tool_.height * 4; }
    // Starts reading the frame into buffer `slot`.
    void Start(int slot) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[slot]);
        ReadFrame(tool_, nullptr);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    // The pixels of buffer `slot`, once its read-back has finished.
    void Finish(int slot, std::vector<uint8_t>& out) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[slot]);
        out.resize(Bytes());
        if (const void* pixels = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, Bytes(), GL_MAP_READ_BIT)) {
            std::copy_n(static_cast<const uint8_t*>(pixels), Bytes(), out.data());
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }

private:
    const ToolShow& tool_;
    GLuint buffers_[2] = {};
};

}  // namespace

namespace {

// What a run captures: frames [first, end) of the replay, whether the frame before the
// first is drawn too (a part after the first), and where it goes.
struct CapturePlan {
    uint64_t first = 0, end = 0;
    bool lead = false;
    std::string target;     // OUT, or the part's own file beside it
    std::string note;       // a part's: what makes it the one asked for
    std::string container;  // "mp4", "matroska" or, for a part, "mov"
};

// The frames of the range, or of the part asked for. A status to end with when there is
// nothing to capture: the range holds no frame or too few GOPs (refused), or the part is
// there already.
std::optional<int> PlanCapture(const Options& options, const ShowReplay& replay, CapturePlan& plan) {
    plan.first = ReplayFrameAt(replay, options.from);
    plan.end = ReplayFrameAt(replay, options.to);
    if (plan.end <= plan.first) {
        std::fprintf(stderr, "%s\n", RefusalText(captureCommand, "the range holds no frame at " +
                                                     std::to_string(options.fps) + " frames a second").c_str());
        return refusedStatus;
    }
    plan.container = options.part ? "mov" : fs::path(options.out).extension() == ".mkv" ? "matroska" : "mp4";
    if (!options.part) return std::nullopt;
    const auto range = PartRange(plan.end - plan.first, static_cast<uint64_t>(KeyFrameInterval(options.fps)),
                                 options.part, options.parts);
    if (!range) {
        std::fprintf(stderr, "%s\n", RefusalText(captureCommand, "the range holds fewer GOPs than " +
                                                     std::to_string(options.parts) + " parts").c_str());
        return refusedStatus;
    }
    plan.end = plan.first + range->end;
    plan.lead = range->first > 0;
    plan.first += range->first;
    plan.note = PartNote(options, plan.first, plan.end, options.part, options.parts);
    std::string why;
    if (PartIsDone(plan.target, plan.note, plan.end - plan.first, why)) {
        std::printf("%s: already made, left as it is\n", plan.target.c_str());
        return 0;
    }
    return std::nullopt;
}

// How the drawing went.
struct CaptureRun {
    uint64_t drawn = 0;
    double seconds = 0;
    bool encodeFailed = false;
    std::string encodeError;
};

// The sound of frames [from, to) of the replay, with what they set (the music, its volume).
std::vector<int16_t> MixFrames(const ShowReplay& replay, uint64_t from, uint64_t to) {
    std::vector<int16_t> sound(2 * static_cast<size_t>(OutputSampleAt(ReplayFrameTime(replay, to)) -
                                                       OutputSampleAt(ReplayFrameTime(replay, from))));
    SoundtrackMix(sound.data(), static_cast<uint32_t>(sound.size() / 2));
    return sound;
}

// Draws the plan's frames, each read back while the next draws and handed with its sound
// to an encoder thread (nothing is encoded with --render-only), until the end, Ctrl-C or an
// encoding error; a progress line on stderr meanwhile.
CaptureRun DrawFrames(const Options& options, const ToolShow& tool, ShowReplay& replay,
                      const CapturePlan& plan, VideoWriter& writer) {
    CaptureRun run;
    Encoder encoder(writer);
    if (plan.lead) {
        // A part after the first comes to its first frame as the whole capture does: the
        // frame before it drawn and its sound mixed, so that the mixer holds the volume that
        // frame set (the fade's) rather than ramping to the first frame's from full.
        DrawReplayed(replay, ReplayFrameTime(replay, plan.first - 1));
        MixFrames(replay, plan.first - 1, plan.first);
    }
    ReadBack readBack(tool);
    const uint64_t total = plan.end - plan.first;
    const auto started = Clock::now();
    ProgressLine progress("capture-show", total);
    Frame waiting;  // the previous frame's sound, until its picture is read back
    for (uint64_t k = plan.first; k < plan.end && !stopRequested && !encoder.Failed(); ++k, ++run.drawn) {
        DrawReplayed(replay, ReplayFrameTime(replay, k));
        const int slot = static_cast<int>(k % 2);
        readBack.Start(slot);
        Frame frame;
        frame.sound = MixFrames(replay, k, k + 1);
        if (k > plan.first) {
            readBack.Finish(1 - slot, waiting.rgba);
            if (!options.renderOnly) encoder.Push(std::move(waiting));
        }
        waiting = std::move(frame);
        SwapDemoBuffers();
        progress.Drawn(run.drawn + 1);
    }
    if (run.drawn > 0) {
        readBack.Finish(static_cast<int>((plan.first + run.drawn - 1) % 2), waiting.rgba);
        if (!options.renderOnly) encoder.Push(std::move(waiting));
    }
    run.encodeError = encoder.Finish();
    run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    run.encodeFailed = encoder.Failed();
    progress.End();
    return run;
}

// Ends the file and says what was captured; the exit status.
int FinishCapture(const Options& options, const CapturePlan& plan, const CaptureRun& run, VideoWriter& writer,
                  OutputFile& output) {
    std::string error;
    const bool closed = writer.Close(error);
    if (run.encodeFailed) error = run.encodeError;
    if (options.part && (stopRequested || run.encodeFailed || !closed)) {
        // A part is whole or not there: a rerun makes it again.
        output.Discard();
        std::fprintf(stderr, "capture-show: %s: %s\n", plan.target.c_str(),
                     stopRequested && !run.encodeFailed ? "stopped before its end, not kept" : error.c_str());
        return stopRequested && !run.encodeFailed ? 130 : 1;
    }
    if (writer.Frames() == 0 || !closed) {
        // Nothing worth keeping: no frame, or a file its player could not open.
        std::fprintf(stderr, "capture-show: %s: %s\n", options.out.c_str(),
                     writer.Frames() == 0 ? "nothing was captured" : error.c_str());
        return 1;
    }
    std::string named;
    if (!output.Commit(named)) {
        std::fprintf(stderr, "capture-show: %s\n", named.c_str());
        return 1;
    }
    std::error_code ignored;
    const auto bytes = fs::file_size(output.Target(), ignored);
    std::printf("%s: %lld frames, %.2f s of show from %.3f s, %.1f MB, captured in %.1f s (%.2f frames/s)%s\n",
                plan.target.c_str(), static_cast<long long>(writer.Frames()),
                writer.Frames() / static_cast<double>(options.fps), plan.first / static_cast<double>(options.fps),
                bytes / 1e6, run.seconds, writer.Frames() / run.seconds,
                run.encodeFailed ? ", cut short by an error" : stopRequested ? ", stopped early" : "");
    if (run.encodeFailed) {
        // What was written before the error stays, playable.
        std::fprintf(stderr, "capture-show: %s: %s\n", options.out.c_str(), error.c_str());
        return 1;
    }
    return stopRequested ? 130 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedCommandLine parsed = ParseCommandLine(captureCommand, ArgumentsOf(argc, argv));
    Options options;
    OutputFile output;
    std::optional<std::string> refusal = ReadOptions(parsed.line, options);
    CapturePlan plan;
    // A part is this tool's own file beside OUT: written over when it is not the one asked for.
    plan.target = options.part ? PartPath(options.out, options.part, options.parts) : options.out;
    if (!refusal && !options.renderOnly) refusal = output.Check(plan.target, options.overwrite || options.part);
    if (const auto status = EndEarly(captureCommand, parsed, refusal)) return *status;

    // Ctrl-C is ours from the start; SDL, which would make it a quit event nobody reads,
    // is told (through its environment hint) to leave the signals alone.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);

    ShowReplay replay;
    replay.fps = options.fps;
    if (const auto status = PlanCapture(options, replay, plan)) return *status;
    if (options.join) return Join(options, output, plan.first, plan.end);

    // Written under another name and renamed once complete, so that a failed run neither
    // leaves a broken file nor touches one that was there before.
    VideoWriter writer;
    std::string error;
    if (!options.renderOnly && (!output.Create(error) ||
                                !writer.Open(output.PartialPath(), plan.container, options.width, options.height,
                                             options.fps, options.crf, error, plan.note, options.part > 0))) {
        std::fprintf(stderr, "capture-show: %s: %s\n", plan.target.c_str(), error.c_str());
        return 1;
    }
    ToolShow tool;
    if (const int status = StartToolShow(tool, "capture-show", options.width, options.height, true)) {
        return status;
    }
    const CaptureRun run = DrawFrames(options, tool, replay, plan, writer);
    if (options.renderOnly) {
        std::printf("rendered %llu frames in %.1f s, %.2f frames/s\n", static_cast<unsigned long long>(run.drawn),
                    run.seconds, run.drawn / run.seconds);
        return 0;
    }
    return FinishCapture(options, plan, run, writer, output);
}
