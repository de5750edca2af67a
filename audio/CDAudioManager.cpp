// The audio manager: session, effects engine and music channels.
#include "audio/CDAudioManager.h"

#include <AL/alc.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "audio/CDSoundEngine.h"
#include "host/NotificationCenter.h"

namespace audio {

namespace {

// Keeps at most one audio manager per process behind a recursive class lock and creates it either
// on the caller's thread or on a detached one, posting kCDN_AudioManagerInitialised after the
// creation. The constructor sets the session category from the mode, builds the sound engine and
// two long-sound channels, and makes channel 0 the background music, allowed to play only while
// m_willPlayBackgroundMusic holds. Once observed, the application notifications drive the resign
// and return handling, and session interruptions detach and reattach the OpenAL context.
std::recursive_mutex s_classLock;
CDAudioManager* s_manager = nullptr;
// Atomic so that sharedManagerState reads it without the lock; Initialising is set only by
// initAsynchronously.
std::atomic<int> s_state{kCDManagerUninitialised};
// Used for the next manager only once configure has set s_configured; otherwise the default mode
// applies.
tAudioManagerMode s_configuredMode = kCDModeEffectsAndMusicUnlessOtherAudio;
bool s_configured = false;

// With these values resuming makes up to 11 activation attempts with 10 waits, blocking the
// calling thread for as long as 5 seconds.
constexpr int kActivationRetries = 10;
constexpr auto kActivationRetryWait = std::chrono::milliseconds(500);

// Index i here fills m_observerTokens[i]; token 3 belongs to the bad-context observer.
const char* const kApplicationNotifications[] = {"UIApplicationWillResignActiveNotification",
                                                 "UIApplicationDidBecomeActiveNotification",
                                                 "UIApplicationWillTerminateNotification"};

} // namespace

CDAudioManager* CDAudioManager::sharedManager()
{
    CDAudioManager* manager = nullptr;
    {
        // Checking and creating under one lock means concurrent first callers all get the same
        // manager.
        std::lock_guard<std::recursive_mutex> lock(s_classLock);
        if (s_manager)
            return s_manager;
        manager = s_manager =
            new CDAudioManager(s_configured ? s_configuredMode : kCDModeEffectsAndMusicUnlessOtherAudio);
        s_state = kCDManagerInitialised;
    }
    // Posted outside the lock, so observers may use the manager.
    host::NotificationCenter::post(kCDN_AudioManagerInitialised);
    return manager;
}

tAudioManagerState CDAudioManager::sharedManagerState()
{
    return tAudioManagerState(s_state.load());
}

void CDAudioManager::configure(tAudioManagerMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    s_configuredMode = mode;
    s_configured = true;
}

void CDAudioManager::initAsynchronously(tAudioManagerMode mode)
{
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    if (s_state != kCDManagerUninitialised)
        return;
    s_state = kCDManagerInitialising;
    // configure takes the same lock again, which works only because the mutex is recursive; the
    // detached thread's sharedManager waits for the lock until this call returns.
    configure(mode);
    std::thread([] { sharedManager(); }).detach();
}

void CDAudioManager::end()
{
    std::lock_guard<std::recursive_mutex> lock(s_classLock);
    // After this the next sharedManager call builds a fresh manager.
    delete s_manager;
    s_manager = nullptr;
}

CDAudioManager::CDAudioManager(int mode)
{
    // Becomes the session's delegate first, so the session's interruption callbacks reach this
    // manager.
    host::AudioSession::shared().setDelegate(this);
    m_mode = mode;
    setMode(mode);
    m_soundEngine = CDSoundEngine::create();
    for (int i = 0; i < 2; ++i)
        m_channels[i] = std::make_shared<CDLongAudioSource>();
    m_channels[0]->setBackgroundMusic(true);
    m_channels[0]->setDelegate(this);
    // The flag is read at the moment of asking, so later mode changes take effect without rewiring
    // the channel.
    m_channels[0]->setMusicAllowed([this] { return m_willPlayBackgroundMusic; });
    m_observerTokens[3] = host::NotificationCenter::addObserver(kCDN_BadAlContext, [this] { badAlContextHandler(); });
}

CDAudioManager::~CDAudioManager()
{
    stopBackgroundMusic();
    // A zero token was never registered.
    for (int token : m_observerTokens)
        if (token)
            host::NotificationCenter::removeObserver(token);
    // Clears the delegate only if it is still this manager, leaving any other delegate in place.
    if (host::AudioSession::shared().delegate() == this)
        host::AudioSession::shared().setDelegate(nullptr);
    audioSessionSetActive(false);
    // The channels' players mix into the engine's device: they go first.
    m_channels[0]->setDelegate(nullptr);
    m_channels[0].reset();
    m_channels[1].reset();
    m_soundEngine.reset();
}

// Example: kCDModeEffectsOnly gives Ambient with music off; the default mode gives Ambient with
// music off while other audio plays and SoloAmbient with music on otherwise; Playback and
// PlayAndRecord keep music on.
void CDAudioManager::setMode(int mode)
{
    m_mode = mode;
    bool ambient = false;
    switch (mode) {
    case kCDModeEffectsOnly:
        ambient = true;
        break;
    case kCDModeEffectsAndMusic:
        m_audioSessionCategory = host::AudioSession::kCategorySoloAmbient;
        break;
    case kCDModeMediaPlayback:
        m_audioSessionCategory = host::AudioSession::kCategoryPlayback;
        break;
    case kCDModePlayAndRecord:
        m_audioSessionCategory = host::AudioSession::kCategoryPlayAndRecord;
        break;
    default:
        ambient = isOtherAudioPlaying();
        if (!ambient)
            m_audioSessionCategory = host::AudioSession::kCategorySoloAmbient;
        break;
    }
    if (ambient)
        m_audioSessionCategory = host::AudioSession::kCategoryAmbient;
    m_willPlayBackgroundMusic = !ambient;
    audioSessionSetCategory(m_audioSessionCategory);
}

bool CDAudioManager::audioSessionSetCategory(const std::string& category)
{
    return host::AudioSession::shared().setCategory(category);
}

bool CDAudioManager::audioSessionSetActive(bool active)
{
    if (!host::AudioSession::shared().setActive(active))
        return false;
    // The remembered state changes only when the session accepted the switch.
    m_audioSessionActive = active;
    return true;
}

bool CDAudioManager::isOtherAudioPlaying()
{
    return host::AudioSession::shared().isOtherAudioPlaying();
}

bool CDAudioManager::isDeviceMuted()
{
    // An empty audio route counts as muted.
    return host::AudioSession::shared().audioRoute().empty();
}

std::shared_ptr<CDLongAudioSource> CDAudioManager::audioSourceForChannel(int channel) const
{
    return channel == 0 || channel == 1 ? m_channels[channel] : nullptr;
}

std::shared_ptr<CDLongAudioSource> CDAudioManager::audioSourceLoad(const std::string& filePath, int channel)
{
    std::shared_ptr<CDLongAudioSource> source = audioSourceForChannel(channel);
    // For an unknown channel nothing loads and null is returned.
    if (source)
        source->load(filePath);
    return source;
}

void CDAudioManager::preloadBackgroundMusic(const std::string& filePath)
{
    backgroundMusic()->load(filePath);
}

void CDAudioManager::playBackgroundMusic(const std::string& filePath, bool loop)
{
    backgroundMusic()->load(filePath);
    // -1 loops without end, 0 plays once.
    backgroundMusic()->setNumberOfLoops(loop ? -1 : 0);
    // When music is not allowed or muted, the track is still loaded and its loops set, but not
    // started.
    if (m_willPlayBackgroundMusic && !m_mute)
        backgroundMusic()->play();
}

void CDAudioManager::stopBackgroundMusic()
{
    backgroundMusic()->stop();
}

void CDAudioManager::pauseBackgroundMusic()
{
    backgroundMusic()->pause();
}

void CDAudioManager::resumeBackgroundMusic()
{
    // Only a paused track resumes; one that was stopped or never started stays silent.
    if (m_willPlayBackgroundMusic && !m_mute && backgroundMusic()->paused())
        backgroundMusic()->resume();
}

void CDAudioManager::rewindBackgroundMusic()
{
    backgroundMusic()->rewind();
}

bool CDAudioManager::isBackgroundMusicPlaying()
{
    return backgroundMusic()->isPlaying();
}

void CDAudioManager::setBackgroundMusicCompletionListener(std::function<void()> listener)
{
    m_completionListener = std::move(listener);
}

void CDAudioManager::cdAudioSourceDidFinishPlaying(CDLongAudioSource* source)
{
    if (m_completionListener)
        m_completionListener();
}

void CDAudioManager::setMute(bool mute)
{
    // The sound engine and both channels follow the new value; a repeated value does nothing.
    if (mute == m_mute)
        return;
    m_mute = mute;
    m_soundEngine->setMute(mute);
    for (const auto& channel : m_channels)
        channel->setMute(mute);
}

void CDAudioManager::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_soundEngine->setEnabled(enabled);
    for (const auto& channel : m_channels)
        channel->setEnabled(enabled);
}

// ---- application events ----

void CDAudioManager::setResignBehavior(tAudioManagerResignBehavior behavior, bool autoHandle)
{
    m_resignBehavior = behavior;
    // The behavior is updated on every call, but the observers are added only once.
    if (!autoHandle || m_isObservingAppEvents)
        return;
    m_isObservingAppEvents = true;
    m_observerTokens[0] =
        host::NotificationCenter::addObserver(kApplicationNotifications[0], [this] { applicationWillResignActive(); });
    m_observerTokens[1] =
        host::NotificationCenter::addObserver(kApplicationNotifications[1], [this] { applicationDidBecomeActive(); });
    m_observerTokens[2] =
        host::NotificationCenter::addObserver(kApplicationNotifications[2], [this] { stopBackgroundMusic(); });
}

void CDAudioManager::applicationWillResignActive()
{
    // Lets applicationDidBecomeActive ignore a return that had no resign before it.
    m_resigned = true;
    audioSessionSetCategory(host::AudioSession::kCategoryAmbient);
    for (const auto& channel : m_channels) {
        if (m_resignBehavior == kCDResignStop) {
            channel->stop();
        } else if (m_resignBehavior == kCDResignPauseAndResume) {
            // Remembers whether each channel was playing before stopping it, so only those are
            // resumed; kCDResignKeepPlaying leaves the channels alone.
            channel->setSystemPaused(channel->isPlaying());
            channel->stop();
        }
    }
}

void CDAudioManager::applicationDidBecomeActive()
{
    if (!m_resigned)
        return;
    m_resigned = false;
    // Restores the category from the mode, which for the default mode checks other audio again and
    // may turn music off.
    setMode(m_mode);
    // Without pause-and-resume or with music disallowed, the channels' systemPaused flags stay
    // set.
    if (m_resignBehavior != kCDResignPauseAndResume || !m_willPlayBackgroundMusic)
        return;
    for (const auto& channel : m_channels)
        if (channel->systemPaused()) {
            channel->resume();
            channel->setSystemPaused(false);
        }
}

// ---- interruptions ----

void CDAudioManager::audioSessionInterrupted()
{
    // A second interruption before a resume is ignored.
    if (m_interrupted)
        return;
    m_interrupted = true;
    audioSessionSetActive(false);
    if (alcGetCurrentContext()) {
        alcMakeContextCurrent(nullptr);
        // Clears the error state left by detaching the context.
        alcGetError(nullptr);
    }
}

void CDAudioManager::audioSessionResumed()
{
    if (!m_interrupted)
        return;
    m_interrupted = false;
    // Sleeps only after a failed attempt; a session that activates at once costs no wait.
    for (int retry = 0; !audioSessionSetActive(true) && retry < kActivationRetries; ++retry)
        std::this_thread::sleep_for(kActivationRetryWait);
    // Reattaches the engine's context only when none is current and the engine has one.
    if (!alcGetCurrentContext() && m_soundEngine->openALContext()) {
        alcMakeContextCurrent(m_soundEngine->openALContext());
        alcGetError(nullptr);
    }
}

void CDAudioManager::badAlContextHandler()
{
    // A bad-context notice during an interruption, with no context current, runs the resume path;
    // at other times it is ignored.
    if (m_interrupted && !alcGetCurrentContext())
        audioSessionResumed();
}

} // namespace audio
