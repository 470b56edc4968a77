#include "tests/support/SamplePaths.h"

namespace samplepaths {

const char* package() { return KRO_SAMPLE_PACKAGE; }
const char* serverWorld() { return KRO_SAMPLE_SERVER_WORLD; }
// Left undefined where the program has no generated world, so that a use fails to link.
#ifdef KRO_SAMPLE_WORLD_DIR
const char* worldDir() { return KRO_SAMPLE_WORLD_DIR; }
#endif

}  // namespace samplepaths
