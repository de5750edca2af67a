// Particle mark of our engine: N live particles of one 16 x 16 texture in gravity mode,
// emitted at N / life per second so the pools stay full, stepped and drawn every frame in a
// headless 640 x 1136 window on Mesa's software GL, every frame closed by the surface's
// present (one frame left in flight). A system holds at most 16,384 particles (16-bit
// indices), so larger counts use several systems, as a game would. The peer's scene
// (bench/particlemark/peer) emits the same way; bench/run.sh runs both and compares the
// counts kept at 25 ms a frame (40 fps).
//
// Prints one line per count: "particlemark engine=ours n=N live=L mean_ms=M p95_ms=P frames=F
// faults_per_frame=X raster_share=S" (minor page faults of the measured frames and the share of
// their CPU time in the rasteriser's threads). The client's heap settings apply, as in the
// client, unless BENCH_HEAP=stock leaves the C library's own.
// Environment: PARTICLE_COUNTS (comma-separated, ascending), PARTICLE_WARMUP, PARTICLE_FRAMES,
// PARTICLE_STOP_MS (stop once a count takes longer than this on average).
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/client_heap.h"
#include "bench/frame_counters.h"
#include "bench/pixel_projection.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCParticleSystemQuad.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCConfiguration.h"
#include "host/GLSurface.h"

using namespace engine;

namespace {

// The emission both engines use (see bench/particlemark/peer/main.lua).
constexpr int kWidth = 640;
constexpr int kHeight = 1136;
constexpr float kLife = 2.f;
constexpr float kFrame = 1.f / 60.f;

std::string env(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

std::vector<int> counts()
{
    std::vector<int> list;
    std::stringstream text(
        env("PARTICLE_COUNTS", "1000,2000,3000,5000,7500,10000,15000,20000,30000,50000,75000,100000"));
    for (std::string item; std::getline(text, item, ',');)
        list.push_back(std::stoi(item));
    return list;
}

CCTexture2D* particleTexture()
{
    auto* image = new CCImage();
    CCTexture2D* texture = nullptr;
    if (image->initWithImageFile("bench/particlemark/particle.png"))
        texture = CCTextureCache::sharedTextureCache()->addUIImage(image, "particlemark");
    image->release();
    return texture;
}

// A system of `total` particles rising from the middle of the window and falling back.
CCParticleSystemQuad* makeSystem(unsigned int total, CCTexture2D* texture)
{
    CCParticleSystemQuad* system = CCParticleSystemQuad::create();
    system->setTotalParticles(total);
    system->setTexture(texture);
    system->setDuration(kCCParticleDurationInfinity);
    system->setEmitterMode(kCCParticleModeGravity);
    system->setPosition(CCPoint(kWidth / 2.f, kHeight / 2.f));
    system->setPosVar(CCPoint(160, 0));
    system->setLife(kLife);
    system->setAngle(90);
    system->setAngleVar(60);
    system->setSpeed(100);
    system->setSpeedVar(50);
    system->setGravity(CCPoint(0, -100));
    system->setStartSize(16);
    system->setEndSize(kCCParticleStartSizeEqualToEndSize);
    system->setStartColor(ccColor4F{1, 1, 1, 1});
    system->setEndColor(ccColor4F{1, 1, 1, 1});
    system->setEmissionRate(float(total) / kLife);
    system->retain();
    return system;
}

std::vector<CCParticleSystemQuad*> makeSystems(int n, CCTexture2D* texture)
{
    std::vector<CCParticleSystemQuad*> systems;
    for (int left = n; left > 0; left -= int(CCParticleSystem::kMaxParticles))
        systems.push_back(makeSystem(unsigned(std::min(left, int(CCParticleSystem::kMaxParticles))), texture));
    // One life of steps fills the pools before anything is measured.
    for (int frame = 0; frame < int(kLife / kFrame) + 1; ++frame) {
        for (CCParticleSystemQuad* system : systems)
            system->update(kFrame);
    }
    return systems;
}

// One frame's milliseconds. Its present returns once the frame before is drawn, which the
// rasteriser did while this one was made: frames follow one another, so these are the steady
// frame times.
double frame(host::GLSurface& surface, const std::vector<CCParticleSystemQuad*>& systems)
{
    const auto start = std::chrono::steady_clock::now();
    for (CCParticleSystemQuad* system : systems)
        system->update(kFrame);
    glClear(GL_COLOR_BUFFER_BIT);
    for (CCParticleSystemQuad* system : systems)
        system->visit();
    surface.present();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    bench::clientHeap();
    std::string error;
    std::unique_ptr<host::GLSurface> surface = host::GLSurface::create(kWidth, kHeight, &error);
    if (!surface) {
        std::fprintf(stderr, "particlemark: no GL context: %s\n", error.c_str());
        return 1;
    }
    CCConfiguration::sharedInstance()->gatherGPUInfo();
    glViewport(0, 0, kWidth, kHeight);
    pixelProjection(float(kWidth), float(kHeight));
    CCTexture2D* texture = particleTexture();
    if (!texture) {
        std::fprintf(stderr, "particlemark: bench/particlemark/particle.png not found (run from the source root)\n");
        return 1;
    }
    const int warmup = std::stoi(env("PARTICLE_WARMUP", "20"));
    const int measured = std::stoi(env("PARTICLE_FRAMES", "100"));
    const double stopMs = std::stod(env("PARTICLE_STOP_MS", "1e9"));

    for (int n : counts()) {
        std::vector<CCParticleSystemQuad*> systems = makeSystems(n, texture);
        unsigned int live = 0;
        for (CCParticleSystemQuad* system : systems)
            live += system->getParticleCount();
        std::vector<double> times;
        bench::FrameCounters counters;
        for (int i = 0; i < warmup + measured; ++i) {
            if (i == warmup)
                counters = bench::FrameCounters();
            const double ms = frame(*surface, systems);
            if (i >= warmup)
                times.push_back(ms);
        }
        double sum = 0;
        for (double t : times)
            sum += t;
        std::sort(times.begin(), times.end());
        const double mean = sum / double(measured);
        std::printf("particlemark engine=ours n=%d live=%u mean_ms=%.2f p95_ms=%.2f frames=%d faults_per_frame=%.1f "
                    "raster_share=%.2f\n",
                    n, live, mean, times[std::min(times.size() - 1, size_t(double(measured) * 0.95))], measured,
                    counters.faultsPerFrame(measured), counters.rasterShare());
        std::fflush(stdout);
        for (CCParticleSystemQuad* system : systems) {
            system->unscheduleUpdate();
            system->release();
        }
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
        if (mean > stopMs)
            break;
    }
    return 0;
}
