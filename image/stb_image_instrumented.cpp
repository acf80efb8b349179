// The fuzz build compiles the image decoder's own code here, so the
// image-file targets are instrumented inside the decoder and get coverage
// feedback from it; every other build links the system's compiled copy.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma clang diagnostic pop
