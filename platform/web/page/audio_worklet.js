// The show's sound on the browser's audio thread: it plays, 128 frames at a time, from a
// queue that the page fills once a frame (and may write over where it is not yet played),
// and reports how far it has played and what it had, so that the program knows how much
// is still queued.
// Silence when the queue runs dry.
// Four seconds at the context's rate (the program's, which the page opens it at): more
// than the page ever queues.
const capacity = sampleRate * 4;

class TollenvarineOutput extends AudioWorkletProcessor {
    constructor() {
        super();
        this.left = new Float32Array(capacity);
        this.right = new Float32Array(capacity);
        this.readIndex = 0;   // frames played or dropped, counted from the first one sent
        this.writeIndex = 0;  // frames sent
        this.quanta = 0;
        this.port.onmessage = (event) => {
            const message = event.data;
            if (message.drop) {
                this.readIndex = this.writeIndex;
                this.report();
                return;
            }
            const frames = message.frames;  // interleaved stereo
            const count = frames.length / 2;
            // New frames go after the last ones; a replacement over them, but never over
            // what has been played already.
            const start = message.replace ? this.writeIndex - count : this.writeIndex;
            for (let i = Math.max(0, this.readIndex - start); i < count; ++i) {
                const at = (start + i) % capacity;
                this.left[at] = frames[2 * i];
                this.right[at] = frames[2 * i + 1];
            }
            if (!message.replace) this.writeIndex += count;
        };
    }

    // `time` is the context time by which everything before readIndex has been rendered.
    report(time = currentTime) {
        this.port.postMessage({ readIndex: this.readIndex, writeIndex: this.writeIndex, time });
    }

    process(inputs, outputs) {
        const [left, right] = outputs[0];
        const count = Math.min(left.length, this.writeIndex - this.readIndex);
        for (let i = 0; i < count; ++i) {
            const at = (this.readIndex + i) % capacity;
            left[i] = this.left[at];
            if (right) right[i] = this.right[at];
        }
        left.fill(0, count);
        if (right) right.fill(0, count);
        this.readIndex += count;
        if (++this.quanta % 4 === 0) this.report(currentTime + left.length / sampleRate);
        return true;
    }
}

registerProcessor('tollenvarine-output', TollenvarineOutput);
