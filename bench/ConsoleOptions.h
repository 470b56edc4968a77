// The console reporters that benchmark programs subclass colour their output unless told
// otherwise, and the library's --benchmark_color flag reaches only its own reporter: colour only
// on a terminal, never into a file or a pipe.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

namespace benchsupport {

inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions() {
    return isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_Defaults
                                  : benchmark::ConsoleReporter::OO_Tabular;
}

}  // namespace benchsupport
