/* mp3-digest: decodes an MP3 with libmpg123 as the show does (from memory through reader
 * callbacks, stereo 16-bit) and prints what every build of the library must agree on: the
 * format, the length, the frames and samples decoded, and where a seek lands. Built natively
 * and for WebAssembly (tests/e2e/web_deps_test.sh) so that the web build's library, and its
 * off_t, are judged by the system's. C, for bare emcc.
 *   mp3-digest FILE.mp3 [--write OUT.raw | --against REFERENCE.raw]
 * --write keeps the samples; --against fails when one is further off the kept ones than two
 * compilers' roundings, or their counts differ. */
#include <mpg123.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Upstream builds with -ffast-math; gcc and clang order the synthesis sums differently, so a
 * sample may round one step apart. */
enum { roundingSteps = 1 };

struct Bytes {
    unsigned char *data;
    size_t size, position;
};

static struct Bytes ReadAll(const char *path) {
    struct Bytes b = {NULL, 0, 0};
    FILE *file = fopen(path, "rb");
    if (file == NULL) return b;
    size_t capacity = 0;
    for (size_t n = 1; n > 0; b.size += n) {
        if (b.size == capacity) b.data = realloc(b.data, capacity = capacity * 2 + 65536);
        n = fread(b.data + b.size, 1, capacity - b.size, file);
    }
    fclose(file);
    return b;
}

static mpg123_ssize_t ReadStream(void *handle, void *buffer, size_t count) {
    struct Bytes *s = handle;
    size_t n = s->size - s->position < count ? s->size - s->position : count;
    memcpy(buffer, s->data + s->position, n);
    s->position += n;
    return (mpg123_ssize_t)n;
}

static off_t SeekStream(void *handle, off_t offset, int whence) {
    struct Bytes *s = handle;
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (off_t)s->position : (off_t)s->size;
    if (base + offset < 0 || base + offset > (off_t)s->size) return -1;
    s->position = (size_t)(base + offset);
    return base + offset;
}

static int Fail(const char *what, mpg123_handle *mh) {
    fprintf(stderr, "mp3-digest: %s%s%s\n", what, mh ? ": " : "", mh ? mpg123_strerror(mh) : "");
    return 1;
}

int main(int argc, char **argv) {
    const int write = argc == 4 && strcmp(argv[2], "--write") == 0;
    const int against = argc == 4 && strcmp(argv[2], "--against") == 0;
    if (argc != 2 && !write && !against) {
        fprintf(stderr, "usage: mp3-digest FILE.mp3 [--write OUT.raw | --against REFERENCE.raw]\n");
        return 2;
    }
    struct Bytes mp3 = ReadAll(argv[1]);
    if (mp3.data == NULL) return Fail("cannot read the MP3", NULL);

    mpg123_init(); /* needed before 1.27, harmless after */
    /* The generic decoder is in every build; the system's SIMD ones round differently. */
    mpg123_handle *mh = mpg123_new("generic", NULL);
    if (mh == NULL) return Fail("no generic decoder", NULL);
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_STEREO, 0.0);
    mpg123_format_none(mh);
    const long *rates = NULL;
    size_t nRates = 0;
    mpg123_rates(&rates, &nRates);
    for (size_t i = 0; i < nRates; ++i)
        mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(mh, ReadStream, SeekStream, NULL) != MPG123_OK ||
        mpg123_open_handle(mh, &mp3) != MPG123_OK)
        return Fail("cannot open", mh);
    long rate = 0;
    int channels = 0, encoding = 0;
    mpg123_getformat(mh, &rate, &channels, &encoding);
    printf("decoder %s\nformat %ld Hz, %d channels, encoding %#x\n", mpg123_current_decoder(mh),
           rate, channels, encoding);
    printf("length %lld samples\n", (long long)mpg123_length(mh));

    size_t capacity = 1 << 20, size = 0, done = 0;
    int16_t *pcm = malloc(capacity * sizeof *pcm);
    int err;
    do {
        if (capacity - size < 4096) pcm = realloc(pcm, (capacity *= 2) * sizeof *pcm);
        err = mpg123_read(mh, pcm + size, (capacity - size) * sizeof *pcm, &done);
        size += done / sizeof *pcm;
    } while (err == MPG123_OK);
    if (err != MPG123_DONE) return Fail("decoding failed", mh);
    printf("frames %lld\nsamples %zu\n", (long long)mpg123_tellframe(mh), size / 2);

    /* A seek passes off_t into the library and back; where it lands must not depend on the
     * build (without a LAME tag even the system's may land beside the sample read in order). */
    const off_t target = (off_t)(size / 2 * 2 / 3);
    int16_t there[2] = {0, 0};
    const off_t at = mpg123_seek(mh, target, SEEK_SET);
    if (at != target || mpg123_read(mh, there, sizeof there, &done) != MPG123_OK ||
        done != sizeof there)
        return Fail("cannot seek", mh);
    printf("seek to two thirds: %s\n", memcmp(there, pcm + 2 * target, sizeof there) == 0
                                            ? "the same samples" : "other samples");

    struct Bytes reference = {NULL, 0, 0};
    if (write) {
        FILE *out = fopen(argv[3], "wb");
        if (out == NULL || fwrite(pcm, sizeof *pcm, size, out) != size || fclose(out) != 0)
            return Fail("cannot write the samples", NULL);
    } else if (against) {
        reference = ReadAll(argv[3]);
        if (reference.data == NULL) return Fail("cannot read the reference", NULL);
        const size_t count = reference.size / sizeof *pcm;
        size_t differ = 0;
        int most = 0;
        for (size_t i = 0; i < count && i < size; ++i) {
            int16_t r;
            memcpy(&r, reference.data + i * sizeof r, sizeof r);
            const int d = abs(pcm[i] - r);
            differ += d != 0;
            most = d > most ? d : most;
        }
        fprintf(stderr, "against the reference: %zu of %zu samples differ, by at most %d\n", differ,
                count, most);
        if (count != size || most > roundingSteps)
            return Fail("the samples are not the reference's", NULL);
    }
    mpg123_delete(mh);
    free(pcm);
    free(mp3.data);
    free(reference.data);
    return 0;
}
