// The timeline: a thin bar along the bottom of the picture, shown while the mouse moves over
// the stage or on a tap and hidden 2 s after the last: the part played, the time as m:ss of
// the whole, the act playing, and each act marked where it begins (from the program's own
// schedule). A click or a drag on it moves the show, with one seek on release; its buttons
// pause and play on (as Space does) and take the page to full screen (as F does).
'use strict';

const timelineShownMs = 2000;  // how long the bar stays after the last move or tap

// "m:ss" of a time in ms.
function minutesAndSeconds(ms) {
    const seconds = Math.floor(ms / 1000);
    return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')}`;
}

// `show` is what the bar needs of the page and the program: length and acts (ms), time()
// (where the picture stands, -1 before the first frame), pendingSeek() (a moment sent and
// not yet taken, or null), running(), paused(), seek(ms), pauseOrPlay(), fullScreen().
function makeTimeline(bar, show) {
    const track = bar.querySelector('.track');
    const played = bar.querySelector('.played');
    const clock = bar.querySelector('.clock');
    const actName = bar.querySelector('.act');
    const playButton = bar.querySelector('.play');
    let hideTimer = 0;
    let frame = 0;        // the bar's own animation frame while it is shown
    let held = false;     // the mouse is on the bar: it stays until the mouse leaves
    let dragging = null;  // {pointerId, ms} from a press on the track to its release

    for (const act of show.acts) {
        const mark = document.createElement('span');
        mark.className = 'mark';
        mark.style.left = `${(100 * act.ms) / show.length}%`;
        mark.dataset.act = act.name;
        track.appendChild(mark);
    }
    const actAt = (ms) => show.acts.reduce((playing, act) => (act.ms <= ms ? act : playing), show.acts[0]);
    const msAt = (clientX) => {
        const box = track.getBoundingClientRect();
        return Math.round(Math.min(1, Math.max(0, (clientX - box.left) / box.width)) * show.length);
    };
    // A press can move the show only while it plays: the program leaves a paused show where
    // it stands.
    const seekable = () => show.running() && !show.paused();

    function draw() {
        const pending = show.pendingSeek();
        const ms = Math.min(show.length, Math.max(0, dragging ? dragging.ms : pending ?? show.time()));
        played.style.width = `${(100 * ms) / show.length}%`;
        clock.textContent = `${minutesAndSeconds(ms)} / ${minutesAndSeconds(show.length)}`;
        actName.textContent = actAt(ms).name;
        track.setAttribute('aria-valuenow', String(Math.floor(ms / 1000)));
        track.setAttribute('aria-valuetext', clock.textContent);
        track.classList.toggle('fixed', !seekable());
        playButton.classList.toggle('paused', show.paused());
        playButton.setAttribute('aria-label', show.paused() ? 'play on' : 'pause');
    }
    function loop() {
        draw();
        frame = requestAnimationFrame(loop);
    }
    function hide() {
        bar.classList.remove('shown');
        cancelAnimationFrame(frame);
        frame = 0;
        clearTimeout(hideTimer);
        dragging = null;
    }
    // Shown, and hidden 2 s from now unless the mouse rests on it or a drag goes on: those
    // reveal it again when they end.
    function reveal() {
        if (!show.running()) return;
        bar.classList.add('shown');
        clearTimeout(hideTimer);
        hideTimer = setTimeout(() => { if (!held && !dragging) hide(); }, timelineShownMs);
        if (!frame) loop();
    }

    bar.addEventListener('pointerenter', (event) => { held = event.pointerType === 'mouse'; });
    bar.addEventListener('pointerleave', () => {
        held = false;
        if (bar.classList.contains('shown')) reveal();
    });
    track.setAttribute('aria-valuemax', String(Math.floor(show.length / 1000)));
    track.addEventListener('pointerdown', (event) => {
        if (!seekable() || event.button !== 0) return;
        track.setPointerCapture(event.pointerId);
        dragging = { pointerId: event.pointerId, ms: msAt(event.clientX) };
        reveal();
        event.preventDefault();
    });
    track.addEventListener('pointermove', (event) => {
        if (dragging && event.pointerId === dragging.pointerId) dragging.ms = msAt(event.clientX);
    });
    track.addEventListener('pointerup', (event) => {
        if (!dragging || event.pointerId !== dragging.pointerId) return;
        dragging = null;
        if (seekable()) show.seek(msAt(event.clientX));
        reveal();
    });
    track.addEventListener('pointercancel', () => {
        dragging = null;
        reveal();
    });
    // The buttons take no focus: a focused button would hear the show's Space as its own click.
    for (const [button, action] of [[playButton, show.pauseOrPlay], [bar.querySelector('.full'), show.fullScreen]]) {
        button.addEventListener('mousedown', (event) => event.preventDefault());
        button.addEventListener('click', () => {
            action();
            reveal();
        });
    }
    return { reveal, hide, draw };
}
