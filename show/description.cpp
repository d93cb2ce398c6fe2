// The show's description: its values and its three callbacks, in one record.
#include "show/description.h"

#include "show/show.h"

ShowDescription DescribeShow() {
    ShowDescription show;
    show.program = showProgram;
    show.caption = showCaption;
    show.width = showWidth;
    show.height = showHeight;
    show.bits = showBits;
    show.lengthMs = showLengthMs;
    show.trackPath = showTrackPath;
    show.effectEndMs = showEffectEndMs;
    show.init = ShowInit;
    show.start = ShowStart;
    show.render = ShowRender;
    return show;
}
