// The ray-marched outro: the show's last scene, fading picture and music out together.
#pragma once

void SetupOutro();
// o: milliseconds since the galaxy handed over.
void RenderOutro(double o);
