// The page around the show: the start screen (the click or tap that lets sound start), the
// track (the show's own beside the page, else the stand-in score shipped with it, or a
// viewer's own MP3), the picture scaled to the page at 4:3, full screen, the keys and taps,
// the timeline (timeline.js), the variable editor's table, the end screen, the sound's path
// to an AudioWorklet, and the service worker that keeps it all for offline play (offline.js).
'use strict';

const params = new URLSearchParams(location.search);
const showTrack = 'Data/Brennwald_Spot.mp3';  // where the show looks, beside the page
const standIn = 'stand-in.mp3';                // the stand-in score the page ships

const $ = (id) => document.getElementById(id);
const stage = $('stage');
const canvas = $('canvas');

// The sound: an AudioWorklet playing from a queue that the program tops up once a frame.
// The program asks how much is still queued; the worklet says how far it has played, and
// the page counts on from its last report at the output's rate while the worklet had
// something to play. That report may be old: the worklet's messages wait while the program
// runs, and after a long stretch of work (a seek's first frames, over a second) the worklet
// had often run dry before the next top-up.
function makeAudio(context, node, rate) {
    const send = (samples, count, replace) => {
        const frames = new Float32Array(count * 2);
        for (let i = 0; i < count * 2; ++i) frames[i] = samples[i] / 32768;
        node.port.postMessage({ frames, replace }, [frames.buffer]);
    };
    const audio = {
        written: 0,     // frames sent
        floor: 0,       // nothing before this is queued any more (a drop)
        report: { readIndex: 0, writeIndex: 0, time: 0 },
        sent: [],       // {time, end}: each write since the report, on the output's clock
        ready: () => true,
        played() {
            const r = audio.report;
            let played = Math.max(audio.floor, r.readIndex);
            let held = Math.max(played, r.writeIndex);  // what the worklet has to play
            let at = r.time;
            for (const write of audio.sent) {
                if (write.time > at) {
                    played = Math.min(held, played + (write.time - at) * rate);
                    at = write.time;
                }
                held = Math.max(held, write.end);
            }
            return Math.min(held, played + Math.max(0, context.currentTime - at) * rate);
        },
        queued: () => Math.round(audio.written - audio.played()),
        // The most that can still be unplayed: the worklet plays no further than it says it
        // has, while the count above runs on at the output's rate and runs ahead of a
        // worklet that was held up. Writing over played frames does nothing, so a change
        // written over this much is never written short of its frame.
        unplayedAtMost: () => audio.written - Math.max(audio.floor, audio.report.readIndex),
        delayFrames: () =>
            Math.round(((context.outputLatency || 0) + (context.baseLatency || 0)) * rate),
        write(samples, count) {
            send(samples, count, false);
            audio.written += count;
            audio.sent.push({ time: context.currentTime, end: audio.written });
        },
        // Writes over the last `count` frames sent: what the worklet has played stays played.
        replace: (samples, count) => send(samples, count, true),
        drop() {
            const dropped = audio.queued();
            node.port.postMessage({ drop: true });
            audio.floor = audio.written;
            audio.sent = [];
            return dropped;
        },
    };
    node.port.onmessage = (event) => {
        audio.report = event.data;
        // Writes the worklet had by then are in its count.
        audio.sent = audio.sent.filter((write) => write.end > audio.report.writeIndex);
    };
    return audio;
}

// The output at `rate`, the program's (PageAudioRate), in stereo frames a second.
async function openAudio(rate) {
    try {
        const context = new AudioContext({ sampleRate: rate, latencyHint: 'playback' });
        await context.audioWorklet.addModule('audio_worklet.js');
        const node = new AudioWorkletNode(context, 'tollenvarine-output',
                                          { numberOfInputs: 0, outputChannelCount: [2] });
        node.connect(context.destination);
        if (context.state !== 'running') await context.resume();
        return makeAudio(context, node, rate);
    } catch (error) {
        console.warn('no sound:', error);
        return null;
    }
}

// What the program calls on the page (Module.tvPage).
const page = {
    keys: [],          // characters for the show (27 Escape, 32 Space) and its keys' codes
    showKeys: {},      // those codes by the keys' names, as the program tells them
    seeks: [],         // moments to move the show to, in ms
    editorEvents: [],  // {kind: 1, row, text} a box left; {kind: 2} Escape
    editorTaken: null,
    editorOpen: false,
    moments: {},       // the picture hook's pictures by host time
    momentsDone: null,
    running: false,
    takeKey: () => (page.keys.length ? page.keys.shift() : -1),
    takeSeek: () => (page.seeks.length ? page.seeks.shift() : -1),
    say(text) { $('message').textContent = text; },
    showEnded(status) {
        page.running = false;
        if (audio) audio.drop();
        if (timeline) timeline.hide();
        if (status === 0) $('end').hidden = false;
        // A fresh program for "play again", unless a new release has come: then "play again"
        // loads the page anew.
        if (!offline.stale()) preload();
    },
    editorRow(row, enabled, cells, value) {
        const tr = $('editor-rows').children[row];
        cells.forEach((text, i) => { tr.children[i].textContent = text; });
        const box = tr.querySelector('input');
        box.disabled = !enabled;
        box.value = value;
        // A phone's number keyboard has no minus sign: a text keyboard where one may be needed.
        box.inputMode = cells[2].startsWith('-') ? 'text' : 'decimal';
    },
    editorShow(show) {
        page.editorOpen = show;
        page.editorEvents = [];
        $('editor').hidden = !show;
        if (show) {
            const first = $('editor-rows').querySelector('input:not(:disabled)');
            if (first) first.focus({ preventScroll: true });
            shareMoment(showTime());
        } else {
            canvas.focus();
        }
        if (timeline) timeline.draw();
    },
    editorTake() {
        page.editorTaken = page.editorEvents.shift() || null;
        return page.editorTaken ? page.editorTaken.kind : 0;
    },
    moment(time, pixels, width, height) { page.moments[time] = { pixels, width, height }; },
};
window.tvPage = page;

// The editor's sixteen rows, made once.
for (let row = 0; row < 16; ++row) {
    const tr = document.createElement('tr');
    for (let i = 0; i < 6; ++i) tr.appendChild(document.createElement('td'));
    const cell = document.createElement('td');
    const box = document.createElement('input');
    box.type = 'text';
    box.maxLength = 59;
    box.enterKeyHint = 'done';  // a phone's Enter key leaves the box, which commits it
    box.autocomplete = 'off';
    box.spellcheck = false;
    box.setAttribute('autocapitalize', 'off');
    box.dataset.row = row;
    box.addEventListener('blur', () => {
        if (page.editorOpen) page.editorEvents.push({ kind: 1, row, text: box.value });
    });
    box.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') box.blur();
    });
    cell.appendChild(box);
    tr.appendChild(cell);
    $('editor-rows').appendChild(tr);
}

function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
}

// The editor's Escape: the box being edited commits first, as a box losing focus to a
// closing dialog, and the show plays on.
function closeEditor() {
    const box = document.activeElement;
    if (box && box.dataset && box.dataset.row !== undefined) {
        page.editorEvents.push({ kind: 1, row: Number(box.dataset.row), text: box.value });
    }
    page.editorEvents.push({ kind: 2 });
}

// What Space does, for the timeline's button: pauses and opens the editor, or plays on.
function pauseOrPlay() {
    if (page.editorOpen) closeEditor();
    else if (page.running) page.keys.push(32);
}

// Where the picture stands, in show ms (the program's clock, paused or not); -1 before the
// show's first frame or without a program.
const showTime = () => (running ? running._PageShowTime() : -1);

// The address follows the show where a viewer would share it (paused, or just moved), as
// ?from= in seconds, which the program reads at the next load.
function shareMoment(ms) {
    if (ms < 0) return;
    const address = new URL(location.href);
    address.searchParams.set('from', String(Math.floor(ms / 100) / 10));
    history.replaceState(history.state, '', address);
}

document.addEventListener('keydown', (event) => {
    if (page.editorOpen) {
        if (event.key === 'Escape') {
            closeEditor();
            event.preventDefault();
        }
        return;
    }
    if (event.key === 'f' || event.key === 'F') {
        toggleFullScreen();
        return;
    }
    if (!page.running) return;
    if (event.key === 'Escape') page.keys.push(27);
    else if (event.key === ' ') page.keys.push(32);
    else if (event.key in page.showKeys) page.keys.push(page.showKeys[event.key]);
    else return;
    event.preventDefault();
});
// The picture's own gestures, not those on the timeline, the editor or a screen: a mouse
// moving shows the timeline, a tap shows it, a double-click or a double tap is full screen.
const onPicture = (event) => !event.target.closest('.timeline, #editor, .screen');
const doubleTapMs = 350, doubleTapPx = 40;
let lastTap = null;      // {time, x, y} of the last tap on the picture
let lastPointer = '';    // the kind of pointer that last pressed: a tap's dblclick is its own
stage.addEventListener('pointerdown', (event) => { lastPointer = event.pointerType; });
stage.addEventListener('pointermove', (event) => {
    if (event.pointerType !== 'touch' && timeline) timeline.reveal();
});
stage.addEventListener('pointerup', (event) => {
    if (event.pointerType !== 'touch' || !onPicture(event)) return;
    if (timeline) timeline.reveal();
    const tap = { time: event.timeStamp, x: event.clientX, y: event.clientY };
    const double = lastTap && tap.time - lastTap.time < doubleTapMs &&
        Math.hypot(tap.x - lastTap.x, tap.y - lastTap.y) < doubleTapPx;
    lastTap = double ? null : tap;
    if (double && !page.editorOpen) toggleFullScreen();
});
stage.addEventListener('dblclick', (event) => {
    if (lastPointer !== 'touch' && onPicture(event) && !page.editorOpen) toggleFullScreen();
    event.preventDefault();
});

// The program: loaded at once, run on the click.
let program = null;  // a promise of a loaded, not yet run program
let running = null;  // the program that runs the show, or ran it last
let audio = null;
let ownTrack = null;  // the bytes of a viewer's own MP3, with its name
let timeline = null;
let offline = { stale: () => false };

function preload() {
    program = createTollenvarine({
        canvas,
        tvPage: page,
        print: (text) => console.log(text),
        printErr: (text) => { console.warn(text); page.say(text); },
    }).then((module) => { module.tvPage = page; return module; });
    return program;
}

async function fetchBytes(url) {
    try {
        const response = await fetch(url);
        return response.ok ? new Uint8Array(await response.arrayBuffer()) : null;
    } catch (error) {
        return null;
    }
}

async function trackBytes() {
    if (ownTrack) return ownTrack.bytes;
    return (await fetchBytes(showTrack)) || (await fetchBytes(standIn)) || new Uint8Array(0);
}

async function start() {
    const starting = $('start');
    if (starting.dataset.started) return;
    if (offline.stale()) {
        location.reload();
        return;
    }
    starting.dataset.started = '1';
    $('start-action').textContent = 'starting…';
    const track = trackBytes();
    const module = await program;
    if (!audio) audio = await openAudio(module._PageAudioRate());
    const bytes = await track;
    module.tvAudio = audio;
    module.FS.mkdirTree(showTrack.slice(0, showTrack.lastIndexOf('/')));
    module.FS.writeFile(showTrack, bytes);
    const args = ['--window', drawingSize()];
    if (params.has('from')) args.push('--from', params.get('from'));
    if ($('gentle').checked) args.push('--gentle');
    starting.hidden = true;
    $('end').hidden = true;
    $('message').textContent = '';
    page.running = true;
    running = module;
    canvas.focus();
    module.callMain(args);
}

// The canvas's drawing buffer: ?size=WxH as given (the program refuses a bad one), else the
// canvas's box on the page at the screen's own pixels (devicePixelRatio), 4:3, at most
// 2880 x 2160: crisp on a HiDPI screen, and no larger than a software renderer must.
function drawingSize() {
    if (params.has('size')) return params.get('size');
    const box = canvas.getBoundingClientRect();
    const largest = { width: 2880, height: 2160 };
    let width = Math.round(Math.min(box.width * (window.devicePixelRatio || 1), largest.width));
    width = Math.max(4, width - (width % 4));
    return `${width}x${(width / 4) * 3}`;
}

function chooseTrack(file) {
    if (!file) return;
    file.arrayBuffer().then((buffer) => {
        ownTrack = { name: file.name, bytes: new Uint8Array(buffer) };
        $('track-name').textContent = file.name;
    });
}

// The gentler glow, for viewers sensitive to flashing light: ?gentle ticks the start screen's
// box, which the click then reads.
$('gentle').checked = params.has('gentle');

function noWebGl2() {
    const probe = document.createElement('canvas');
    return !probe.getContext('webgl2');
}

if (noWebGl2()) {
    $('start-action').textContent = '';
    $('start').style.cursor = 'default';
    page.say('This browser offers no WebGL 2, which the show needs to draw: try a current ' +
             'Chrome, Firefox or Safari, with hardware acceleration on.');
} else {
    const script = document.createElement('script');
    script.src = 'tollenvarine.js';
    script.onload = async () => {
        const module = await preload();
        if (params.has('moments')) {
            // The picture hook for the browser tests: no click, no sound.
            $('start').hidden = true;
            page.momentsDone = await module.ccall('DrawMoments', 'number', ['string'],
                                                  [params.get('moments')], { async: true });
            return;
        }
        $('title').textContent = module.UTF8ToString(module._PageCaption());
        const marks = JSON.parse(module.UTF8ToString(module._PageTimeline()));
        timeline = makeTimeline($('timeline'), {
            length: marks.lengthMs,
            acts: marks.acts,
            time: showTime,
            pendingSeek: () => (page.seeks.length ? page.seeks[page.seeks.length - 1] : null),
            running: () => page.running,
            paused: () => page.editorOpen,
            seek(ms) {
                page.seeks.push(ms);
                shareMoment(ms);
            },
            pauseOrPlay,
            fullScreen: toggleFullScreen,
        });
        // A touch screen's viewer taps; the start screen says so.
        const touch = matchMedia('(hover: none) and (pointer: coarse)').matches;
        $('start-action').textContent = touch ? 'tap to start' : 'click to start';
        // Kept for offline play once the program is here, so that the worker's copies do not
        // compete with the first load; reloaded for a new release only before the show starts.
        offline = keepForOffline(showTrack, () => !$('start').dataset.started && !ownTrack);
    };
    document.body.appendChild(script);
    // Which track a click plays, said before it: the show's own when it lies beside the page.
    fetch(showTrack, { method: 'HEAD' }).then((response) => response.ok, () => false).then((own) => {
        if (!ownTrack) $('track-name').textContent = own ? showTrack : 'the stand-in score';
    });
    $('start').addEventListener('click', (event) => {
        if (event.target.closest('label')) return;
        if (program) start();
    });
    $('again').addEventListener('click', () => {
        $('start').dataset.started = '';
        start();
    });
    $('track-file').addEventListener('change', (event) => chooseTrack(event.target.files[0]));
    const screen = $('start');
    screen.addEventListener('dragover', (event) => {
        event.preventDefault();
        screen.classList.add('dropping');
    });
    screen.addEventListener('dragleave', () => screen.classList.remove('dropping'));
    screen.addEventListener('drop', (event) => {
        event.preventDefault();
        screen.classList.remove('dropping');
        chooseTrack(event.dataTransfer.files[0]);
    });
}
