// The frame loop: one message at most, the clock and frame rate, the end of the show, the
// title, the effects, the swap. It never sleeps; the swap alone paces it.
#include "host/demo_host.h"
#include "host/soundtrack.h"

namespace {

void RunEffects(DemoHost& host, uint32_t t) {
    // A callback may append effects; the count is read afresh each step.
    for (uint32_t j = 0; j < host.effects.size(); ++j) {
        Effect& effect = host.effects[j];
        if (!effect.started) {
            // Started in this iteration, rendered from the next one on.
            if (t >= effect.startTime) {
                effect.started = 1;
                effect.start();
            }
            continue;
        }
        if (host.currentEffect < j) host.currentEffect = j;
        if (t <= effect.endTime) effect.render(static_cast<double>(t - effect.startTime));
    }
}

void Present(DemoHost& host) {
    if (host.show.present) host.show.present();
    SwapDemoBuffers();
}

}  // namespace

void RunFrameLoop(DemoHost& host) {
    for (;;) {
        if (PeekDemoMessage()) {
            WindowMessage message;
            if (!TakeDemoMessage(message)) return;
            DispatchDemoMessage(message);
        }

        const uint32_t now = DemoTime();
        host.frameCount += 1;
        const uint32_t t = now - host.clockBase;  // wraps with the clock
        host.fpsElapsed = t - host.lastFpsTime;

        if (host.fpsElapsed > fpsWindowMs) {
            host.fps = static_cast<double>(host.frameCount) /
                       static_cast<double>(host.fpsElapsed) * 1000.0;
            host.frameCount = 0;
            host.lastFpsTime = t;
        }

        if (host.paused) {
            if (!IsEditorVisible()) OpenTweakEditor();
            Present(host);
            continue;
        }

        // The music keeps in step with this clock.
        SoundtrackFollowClock(now, t);
        // Posted again every iteration until the loop takes it; this frame still renders.
        if (t > host.showEndTime) PostDemoQuit();
        UpdateTitle(host.window, t, host.fps);
        RunEffects(host, t);
        Present(host);
    }
}
