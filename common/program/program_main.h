#pragma once
// The whole of main for either program: the hang-up signals ignored, the command line read with the
// program's option set, a command line it cannot take reported on standard error ("<name>: <what>",
// then "Try '<name> --help'.") with `usageStatus`, --help answered with `helpText` on standard output
// (status 0), and otherwise the run.
#include <functional>
#include <string_view>

#include "common/program/program_options.h"

namespace minutary {

int ProgramMain(int argc, char** argv, std::string_view name, ProgramOptionSet set, int usageStatus,
                std::string_view helpText, const std::function<int(const ProgramOptions&)>& run);

}  // namespace minutary
