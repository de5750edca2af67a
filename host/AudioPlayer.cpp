// The audio player: a file streamed through a queue of OpenAL buffers.
#include "host/AudioPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "host/MainQueue.h"
#include "host/SoundFile.h"

namespace host {

namespace {

constexpr int kBufferCount = 4;
constexpr int64_t kBufferFrames = 4096;
// How often the streaming thread refills while playing: well inside the queue's length
// (four buffers of 4,096 frames are 370 ms at 44,100 Hz).
constexpr auto kServicePeriod = std::chrono::milliseconds(20);

ALCdevice* s_outputDevice = nullptr;
// Every live player, for interruptions (main thread). Never destroyed: players of an
// application object that lives past main end after the file's other statics are gone.
std::vector<AudioPlayer*>& livePlayers()
{
    static auto* players = new std::vector<AudioPlayer*>();
    return *players;
}

using SetThreadContext = ALCboolean (*)(ALCcontext*);
using GetThreadContext = ALCcontext* (*)();

// The thread-local context extension: each player's calls go to its own context, whatever
// context the effects have made current.
struct ThreadContexts
{
    SetThreadContext set = nullptr;
    GetThreadContext get = nullptr;

    static const ThreadContexts& get_()
    {
        static const ThreadContexts functions = [] {
            ThreadContexts f;
            if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) {
                f.set = reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
                f.get = reinterpret_cast<GetThreadContext>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
            }
            return f;
        }();
        return functions;
    }
};

// Makes `context` this thread's context for the scope.
class ContextScope
{
  public:
    explicit ContextScope(ALCcontext* context)
    {
        const ThreadContexts& f = ThreadContexts::get_();
        if (f.set && f.get) {
            m_previous = f.get();
            f.set(context);
        }
    }
    ~ContextScope()
    {
        if (const auto set = ThreadContexts::get_().set)
            set(m_previous);
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

  private:
    ALCcontext* m_previous = nullptr;
};

} // namespace

// What the player and its streaming thread share; every field is guarded by `mutex`.
struct AudioPlayer::Stream
{
    std::mutex mutex;
    std::condition_variable wake;
    std::unique_ptr<SoundFile> file;
    ALCcontext* context = nullptr;
    ALenum format = 0;
    int rate = 0;
    int channels = 0;
    ALuint source = 0;
    ALuint buffers[kBufferCount] = {};
    std::vector<ALuint> idle;         // buffers not in the source's queue
    std::deque<int64_t> queuedStarts; // first file frame of each queued buffer, in queue order
    std::vector<int16_t> samples;     // decoding scratch, one buffer's worth
    int64_t decodeFrame = 0;          // next frame the decoder reads
    int numberOfLoops = 0;
    int loopsLeft = 0;
    bool endOfData = false;
    bool playing = false;
    bool quit = false;
    float volume = 1.0f;
    std::function<void()> onFinished;

    // Decodes the next stretch into `buffer` and queues it; false when nothing is left.
    bool fill(ALuint buffer)
    {
        int64_t got = 0;
        int64_t start = decodeFrame;
        while (got < kBufferFrames && !endOfData) {
            const int64_t n = file->readFrames16(samples.data() + got * channels, kBufferFrames - got);
            if (n > 0) {
                got += n;
                decodeFrame += n;
                continue;
            }
            // The end (a read error ends the sound too). Another pass needs a file that
            // gave frames, or an empty file would loop for ever.
            if (n == 0 && loopsLeft != 0 && decodeFrame > 0 && file->seekFrame(0)) {
                if (loopsLeft > 0)
                    --loopsLeft;
                decodeFrame = 0;
                if (got == 0)
                    start = 0;
                continue;
            }
            endOfData = true;
        }
        if (got == 0)
            return false;
        alBufferData(buffer, format, samples.data(), ALsizei(got * channels * 2), rate);
        alSourceQueueBuffers(source, 1, &buffer);
        queuedStarts.push_back(start);
        return true;
    }

    void reclaim()
    {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !queuedStarts.empty(); --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            if (alGetError() != AL_NO_ERROR)
                break;
            idle.push_back(buffer);
            queuedStarts.pop_front();
        }
    }

    void topUp()
    {
        reclaim();
        while (!idle.empty() && fill(idle.back()))
            idle.pop_back();
    }

    // Empties the queue and moves the decoder to `frame`.
    void seek(int64_t frame)
    {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        idle.assign(buffers, buffers + kBufferCount);
        queuedStarts.clear();
        file->seekFrame(frame);
        decodeFrame = frame;
        endOfData = false;
    }

    int64_t playedFrame()
    {
        if (queuedStarts.empty())
            return decodeFrame;
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        return std::min(queuedStarts.front() + offset, file->lengthInFrames());
    }

    // One pass of the streaming thread while playing.
    void service()
    {
        topUp();
        ALint state = AL_PLAYING; // unchanged when the call fails (no context)
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return;
        if (!queuedStarts.empty()) {
            alSourcePlay(source); // it ran dry before this refill
            return;
        }
        // Everything has played: the next play starts from the beginning.
        playing = false;
        seek(0);
        loopsLeft = numberOfLoops;
        if (onFinished)
            onFinished();
    }

    void run()
    {
        ContextScope scope(context);
        std::unique_lock<std::mutex> lock(mutex);
        while (!quit) {
            if (!playing) {
                wake.wait(lock, [this] { return quit || playing; });
                continue;
            }
            wake.wait_for(lock, kServicePeriod, [this] { return quit || !playing; });
            if (!quit && playing)
                service();
        }
    }
};

// The main thread's side of the end-of-play report: cut when the player goes, so a report
// still queued finds nobody.
struct AudioPlayer::Link
{
    AudioPlayer* player = nullptr;
    AudioPlayerDelegate* delegate = nullptr;
};

void AudioPlayer::setOutputDevice(ALCdevice* device)
{
    s_outputDevice = device;
}

ALCdevice* AudioPlayer::outputDevice()
{
    return s_outputDevice;
}

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::string& path, std::string* error)
{
    if (!s_outputDevice || !ThreadContexts::get_().set) {
        *error = "no audio output";
        return nullptr;
    }
    std::unique_ptr<SoundFile> file = SoundFile::open(path, error);
    if (!file)
        return nullptr;
    const uint32_t channels = file->format().channelsPerFrame;
    if (channels > 2) {
        *error = "more than two channels";
        return nullptr;
    }
    auto stream = std::make_shared<Stream>();
    stream->context = alcCreateContext(s_outputDevice, nullptr);
    if (!stream->context) {
        *error = "no audio context";
        return nullptr;
    }
    {
        ContextScope scope(stream->context);
        alGetError();
        alGenSources(1, &stream->source);
        alGenBuffers(kBufferCount, stream->buffers);
        if (alGetError() != AL_NO_ERROR) {
            *error = "no audio source";
            alcDestroyContext(stream->context);
            return nullptr;
        }
        // Music ignores positions: the source sits on the listener.
        alSourcei(stream->source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(stream->source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    stream->file = std::move(file);
    stream->channels = int(channels);
    stream->format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    stream->rate = int(stream->file->format().sampleRate);
    stream->samples.resize(size_t(kBufferFrames) * channels);
    stream->idle.assign(stream->buffers, stream->buffers + kBufferCount);

    std::unique_ptr<AudioPlayer> player(new AudioPlayer);
    player->m_link = std::make_shared<Link>();
    player->m_link->player = player.get();
    std::weak_ptr<Link> link = player->m_link;
    stream->onFinished = [link] {
        MainQueue::post([link] {
            if (auto l = link.lock())
                if (l->delegate)
                    l->delegate->audioPlayerDidFinishPlaying(l->player, true);
        });
    };
    player->m_stream = stream;
    player->m_thread = std::thread([stream] { stream->run(); });
    livePlayers().push_back(player.get());
    return player;
}

AudioPlayer::~AudioPlayer()
{
    std::vector<AudioPlayer*>& players = livePlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
    m_link.reset();
    {
        std::lock_guard<std::mutex> lock(m_stream->mutex);
        m_stream->quit = true;
    }
    m_stream->wake.notify_all();
    m_thread.join();
    Stream& s = *m_stream;
    {
        ContextScope scope(s.context);
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
        alDeleteBuffers(kBufferCount, s.buffers);
    }
    alcDestroyContext(s.context);
}

void AudioPlayer::setDelegate(AudioPlayerDelegate* delegate)
{
    m_link->delegate = delegate;
}

void AudioPlayer::interruptAll()
{
    const std::vector<AudioPlayer*> players = livePlayers(); // delegates may end players
    for (AudioPlayer* player : players) {
        if (!player->isPlaying())
            continue;
        player->pause();
        player->m_interrupted = true;
        if (AudioPlayerDelegate* delegate = player->m_link->delegate)
            delegate->audioPlayerBeginInterruption(player);
    }
}

void AudioPlayer::endInterruptionOfAll()
{
    const std::vector<AudioPlayer*> players = livePlayers();
    for (AudioPlayer* player : players) {
        const std::vector<AudioPlayer*>& live = livePlayers(); // one an earlier delegate ended is skipped
        if (std::find(live.begin(), live.end(), player) == live.end() || !player->m_interrupted)
            continue;
        player->m_interrupted = false;
        if (AudioPlayerDelegate* delegate = player->m_link->delegate)
            delegate->audioPlayerEndInterruption(player);
    }
}

bool AudioPlayer::prepareToPlay()
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    ContextScope scope(m_stream->context);
    if (m_stream->queuedStarts.empty())
        m_stream->topUp();
    return !m_stream->queuedStarts.empty();
}

bool AudioPlayer::play()
{
    {
        std::lock_guard<std::mutex> lock(m_stream->mutex);
        ContextScope scope(m_stream->context);
        m_stream->topUp();
        if (m_stream->queuedStarts.empty())
            return false;
        alSourcePlay(m_stream->source);
        m_stream->playing = true;
    }
    m_stream->wake.notify_all();
    return true;
}

void AudioPlayer::pause()
{
    {
        std::lock_guard<std::mutex> lock(m_stream->mutex);
        ContextScope scope(m_stream->context);
        alSourcePause(m_stream->source);
        m_stream->playing = false;
    }
    m_stream->wake.notify_all();
}

void AudioPlayer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_stream->mutex);
        ContextScope scope(m_stream->context);
        m_stream->seek(m_stream->playedFrame());
        m_stream->playing = false;
    }
    m_stream->wake.notify_all();
}

bool AudioPlayer::isPlaying() const
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    return m_stream->playing;
}

double AudioPlayer::duration() const
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    return double(m_stream->file->lengthInFrames()) / m_stream->rate;
}

double AudioPlayer::currentTime() const
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    ContextScope scope(m_stream->context);
    return double(m_stream->playedFrame()) / m_stream->rate;
}

void AudioPlayer::setCurrentTime(double seconds)
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    ContextScope scope(m_stream->context);
    Stream& s = *m_stream;
    const double frame = std::max(0.0, seconds) * s.rate;
    s.seek(std::min(int64_t(frame), s.file->lengthInFrames()));
    if (s.playing) {
        s.topUp();
        alSourcePlay(s.source);
    }
}

int AudioPlayer::numberOfLoops() const
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    return m_stream->numberOfLoops;
}

void AudioPlayer::setNumberOfLoops(int loops)
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    m_stream->numberOfLoops = loops;
    m_stream->loopsLeft = loops;
}

float AudioPlayer::volume() const
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    return m_stream->volume;
}

void AudioPlayer::setVolume(float volume)
{
    std::lock_guard<std::mutex> lock(m_stream->mutex);
    ContextScope scope(m_stream->context);
    m_stream->volume = volume;
    alSourcef(m_stream->source, AL_GAIN, volume);
}

} // namespace host
