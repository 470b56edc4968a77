// Where this build's sample world lies, for the fixtures that many test files include. Only
// SamplePaths.cpp is compiled with the paths, so the files including a fixture compile the same in
// every checkout and the compiler cache serves them from another checkout's build.
#pragma once

namespace samplepaths {

const char* package();      // the sample package (layouts, armatures, manifest)
const char* serverWorld();  // the in-repo server's sample world file
const char* worldDir();     // the generated tables' data root (programs linking kro_sample_world)

}  // namespace samplepaths
