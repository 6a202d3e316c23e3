#pragma once
// What the door's tools share: the command chosen by its name and number of arguments, output that
// fails loudly, and the report of whatever went wrong, each "<tool>: ..." on standard error.
//
//   int main(int argc, char** argv) {
//     return RunTool<TextFormatError>("door-files", argc, argv, kUsage,
//                                     {{"dump-trivia", 1, [](const ToolArguments& a) { return Dump(a[2]);
//                                     }}});
//   }
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors/failure.h"

namespace minutary {

// The tool's arguments as main got them: the tool's name, the command, the command's arguments.
using ToolArguments = std::vector<std::string>;

struct ToolCommand {
  std::string_view name;
  size_t arguments;  // how many follow the command's name
  std::function<int(const ToolArguments&)> run;
};

// Writes `text` on standard output; a write that fails (a full disk, a closed pipe) throws Failure.
inline void WriteOut(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw Failure(ErrorNumberFromErrno(errno), "standard output");
}

// Runs the command the arguments name and returns its status. "--help" or "-h" alone writes `usage`
// on standard output; arguments that name no command write it on standard error (status 2). A text
// the command cannot read (TextError) is reported with the file it read (the command's first
// argument), a Failure with its error's name, anything else by its message: status 1.
template <typename TextError>
int RunTool(std::string_view tool, int argc, char** argv, std::string_view usage,
            const std::vector<ToolCommand>& commands) {
  const ToolArguments args(argv, argv + argc);
  const std::string name(tool);
  try {
    if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
      WriteOut(usage);
      return 0;
    }
    for (const ToolCommand& command : commands)
      if (args.size() == command.arguments + 2 && args[1] == command.name) return command.run(args);
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return 2;
  } catch (const TextError& error) {
    std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), args[2].c_str(), error.what());
  } catch (const Failure& failure) {
    const std::string error = ErrorName(failure.number());
    std::fprintf(stderr, "%s: %s (%s)\n", name.c_str(), failure.what(),
                 error.empty() ? "error" : error.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
  }
  return 1;
}

}  // namespace minutary
