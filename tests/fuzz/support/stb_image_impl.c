/* The fuzz build compiles the image decoder from its header, so that it carries
   the fuzzer's coverage and the sanitizers like the game's own code (the
   system library is built without them). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
