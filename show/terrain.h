// The terrain layer: a ray-cast landscape over the lower part of the screen, alpha-blended
// over whatever was drawn before it. It keeps no clock; the caller passes its time.
#pragma once

void SetupTerrain();
// t: milliseconds, negative before the landscape's own start.
void RenderTerrain(double t);
void DrawTerrainQuad();
