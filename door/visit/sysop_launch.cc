#include "door/visit/sysop_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "common/console/console.h"
#include "common/dates/clock.h"
#include "common/files/dos_files.h"
#include "common/text/numbers.h"
#include "door/core/caller_record.h"
#include "door/core/help_sections.h"
#include "door/core/keyboard_signals.h"
#include "door/terminal/input.h"
#include "door/terminal/minutes_left.h"
#include "door/terminal/output.h"
#include "door/terminal/print_helpers.h"

namespace minutary {
namespace {

// The names the sysop program may have, in the order they are looked for.
constexpr const char* kSysopProgramNames[] = {"MUSYSOP", "MUSYSOP.EXE"};

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives the local screen to the program that runs meanwhile, and takes it back however the run ends.
class ConsoleHandOver {
 public:
  explicit ConsoleHandOver(LocalConsole& console) : console_(console) { console_.Suspend(); }
  ~ConsoleHandOver() { console_.Resume(); }
  ConsoleHandOver(const ConsoleHandOver&) = delete;
  ConsoleHandOver& operator=(const ConsoleHandOver&) = delete;

 private:
  LocalConsole& console_;
};

// Runs `program` (a file in `directory`) in `directory` with `options` and then the one argument
// `argument`, and waits for it to end. No shell is involved, so nothing in the argument can change
// what runs; an argument that looks like an option is preceded by "--". False when the program could
// not be started at all.
bool RunInDirectory(const std::string& directory, const std::string& program,
                    const std::vector<std::string>& options, const std::string& argument) {
  // The child reports a failed start through this pipe; a successful exec closes it unwritten.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  // Everything the child needs is built before the fork: after it only exec-safe calls are made.
  std::string name = BaseName(program);
  std::string relative = "./" + name;
  std::vector<std::string> arguments = options;
  if (argument.starts_with("-")) arguments.push_back("--");
  arguments.push_back(argument);
  std::vector<char*> argv = {name.data()};
  for (std::string& text : arguments) argv.push_back(text.data());
  argv.push_back(nullptr);
  const char* place = directory.empty() ? "." : directory.c_str();

  const KeyboardSignalsIgnored interrupts;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    close(report[0]);
    interrupts.Restore();
    int err = 0;
    if (chdir(place) != 0) {
      err = errno;
    } else {
      execv(relative.c_str(), argv.data());
      err = errno;
    }
    ssize_t written = write(report[1], &err, sizeof err);
    (void)written;
    _exit(127);
  }

  close(report[1]);
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return n == 0;
}

}  // namespace

std::optional<std::string> FindSysopProgram(std::string_view directory) {
  for (const char* name : kSysopProgramNames) {
    const std::string path = ResolveDosPath(JoinPath(directory, name));
    if (DosFileExists(path)) return path;
  }
  return std::nullopt;
}

std::string SysopProgramArgument(const Visit& visit) {
  const std::string place = visit.IsLocalVisit() ? std::string(kLocalVisitMode) : visit.nodeDirectory;
  return place + "%" + std::to_string(visit.callerRecordNumber) + "~" + std::to_string(visit.interruptLine);
}

int32_t HandOverEndMoment(double secondsSinceMidnight, double minutesLeft) {
  return ToInt32(secondsSinceMidnight + minutesLeft * 60);
}

int16_t HandBackMinutes(int32_t handedOver, int32_t returned) {
  const double moved = static_cast<double>(static_cast<int64_t>(returned) - handedOver);
  return ToInt16(std::floor(moved / 60));
}

void StartSysopProgram(Visit& visit) {
  PrintColouredLine(visit, kOneMomentPlease, PrintWhite);
  if (!visit.userDatabase) throw std::logic_error("the sysop program started without the caller's record");
  const std::optional<std::string> program = FindSysopProgram(visit.doorDirectory);
  if (!program) {
    PrintColouredLine(visit, kSysopProgramMissing, PrintWhite);
    PressAnyKey(visit);
    return;
  }

  const int32_t handedOver = HandOverEndMoment(visit.clock.SecondsSinceMidnight(), WholeMinutesLeft(visit));
  // Saved by the merge, so that what others wrote meanwhile (a transfer into the caller's bank) is
  // kept.
  visit.userRecord.handOverEndMoment = handedOver;
  SaveCallerRecord(visit);

  bool started;
  {
    ConsoleHandOver handOver(visit.console);
    started =
        RunInDirectory(visit.doorDirectory, *program, visit.sysopProgramOptions, SysopProgramArgument(visit));
  }
  if (!started) {
    PrintColouredLine(visit, kSysopProgramFailed, PrintWhite);
    PressAnyKey(visit);
    return;
  }

  // The sysop program may have changed any field of the record.
  ReloadCallerRecord(visit);
  AdjustTimeLeft(visit, HandBackMinutes(handedOver, visit.userRecord.handOverEndMoment));
}

}  // namespace minutary
