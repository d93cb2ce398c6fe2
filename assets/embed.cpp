// Embeds the baked blob (assets.bin, path given by TOLLENVARINE_ASSET_BLOB) into the
// read-only data of the executable with .incbin, in the manner of graphitemaster/incbin:
// no generated C array, the assembler copies the file. ELF and PE/COFF name the section
// differently, and WebAssembly's wants flags and a size for each data symbol; on x86_64 and
// wasm32 no C symbol is prefixed with an underscore. The blob gets one
// label per element type, all at the same address, so that catalogue.cpp can name every
// array as a plain constant address without a cast (constant initialisation, no start-up
// code in any build type).
#ifndef TOLLENVARINE_ASSET_BLOB
#error "TOLLENVARINE_ASSET_BLOB must name the baked blob"
#endif

#if defined(_WIN32)
#define TV_RODATA_SECTION ".section .rdata,\"dr\"\n"
#define TV_SIZES ""
#elif defined(__wasm__)
#define TV_RODATA_SECTION ".section .rodata.tollenvarine_assets,\"\",@\n"
#define TV_SIZES                                                        \
    ".size tollenvarineAssetBlob, .Lblob_end - tollenvarineAssetBlob\n"         \
    ".size tollenvarineAssetFloats, .Lblob_end - tollenvarineAssetBlob\n"       \
    ".size tollenvarineAssetWords, .Lblob_end - tollenvarineAssetBlob\n"        \
    ".size tollenvarineAssetInts, .Lblob_end - tollenvarineAssetBlob\n"         \
    ".size tollenvarineAssetCaptions, .Lblob_end - tollenvarineAssetBlob\n"
#else
#define TV_RODATA_SECTION ".section .rodata\n"
#define TV_SIZES ""
// Kept inside the shared library: only catalogue.cpp names the blob, so that its
// addresses are fixed when the library is linked, not looked up at every start.
#define TV_HIDDEN                               \
    ".hidden tollenvarineAssetBlob\n"           \
    ".hidden tollenvarineAssetFloats\n"         \
    ".hidden tollenvarineAssetWords\n"          \
    ".hidden tollenvarineAssetInts\n"           \
    ".hidden tollenvarineAssetCaptions\n"
#endif
#ifndef TV_HIDDEN
#define TV_HIDDEN ""
#endif

__asm__(TV_RODATA_SECTION
        ".balign 64\n"
        ".globl tollenvarineAssetBlob\n"
        ".globl tollenvarineAssetFloats\n"
        ".globl tollenvarineAssetWords\n"
        ".globl tollenvarineAssetInts\n"
        ".globl tollenvarineAssetCaptions\n"
        TV_HIDDEN
        "tollenvarineAssetBlob:\n"
        "tollenvarineAssetFloats:\n"
        "tollenvarineAssetWords:\n"
        "tollenvarineAssetInts:\n"
        "tollenvarineAssetCaptions:\n"
        ".incbin \"" TOLLENVARINE_ASSET_BLOB "\"\n"
        ".byte 0\n"
        ".Lblob_end:\n"
        TV_SIZES
        ".text\n");
