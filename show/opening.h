// The opening: the first 49.5 s, drawn straight into the output framebuffer (the window's,
// or the picture's own where it is drawn apart: render/targets.h). It keeps no state of its
// own beyond the GL objects its set-up makes; its time comes from the opening's clock.
#pragma once

// The opening's meshes and textures, in their fixed upload order.
void SetupOpeningObjects();
// t: the opening's own time (ms); x: the show time it came from.
void RenderOpening(float t, double x);

void DrawOpeningSkybox(double t);
void DrawCounterStrip(int n);
void DrawOverlayA();
void DrawOverlayB(double t);
