// bench-sysop-tools: whole-process timing of two runs of the sysop program over a large TIME.DAT, as
// the door starts it for a caller (the caller's line on a new pseudo-terminal, no local console):
// the statistics (S, both screens) and the list of all users (1, 1, a key at every page); in the same
// run, `cat TIME.DAT` to /dev/null and onto a pseudo-terminal drained the same way, and PLAIN-PAGER
// printing one of the list's pages as often as the list has pages, waiting for the same key after
// each. Best of the rounds, the runs taking turns.
//   bench-sysop-tools MUSYSOP PLAIN-PAGER DOOR-DIR RECORD [ROUNDS]
// DOOR-DIR holds the door's files and WCWORK/NODE1 with the drop files; RECORD is the caller's
// record in its TIME.DAT.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/door_runs.h"
#include "common/data/user_database.h"

namespace {

using minutary::bench::Cat;
using minutary::bench::ExecOnPty;
using minutary::bench::Now;
using minutary::bench::OpenPtyPair;
using minutary::bench::PtyPair;

constexpr double kPatienceSeconds = 300;

struct Run {
  double seconds = 0;
  bool ok = false;
  std::string why;
  long long bytes = 0;
  int pages = 0;     // page prompts answered
  std::string page;  // the list's third page, its prompt included
};

enum class Tool { kStatistics, kAllUsers, kPlainPager, kNone };

// Waits (briefly, polling /proc) until `pid` sleeps: after a line prompt has arrived, that is the
// program's wait for the line, which starts by discarding what was typed before it.
void WaitUntilSleeping(pid_t pid) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  const double until = Now() + 1;
  while (Now() < until) {
    char line[512];
    const int fd = open(stat.c_str(), O_RDONLY);
    if (fd < 0) return;
    const ssize_t n = read(fd, line, sizeof line - 1);
    close(fd);
    if (n <= 0) return;
    line[n] = '\0';
    const char* name = strrchr(line, ')');
    if (name == nullptr || name[1] == '\0' || name[2] == 'S') return;
    usleep(20);
  }
}

// Runs `argv` on a new pty, answering the sysop program's prompts for `tool` (none for cat), and
// drains everything until the child lets go of the line.
Run OnPty(const std::string& dir, const std::vector<std::string>& argv, Tool tool) {
  const bool sysop = tool == Tool::kStatistics || tool == Tool::kAllUsers;
  Run run;
  PtyPair pty = OpenPtyPair();
  fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  const double start = Now();
  const pid_t pid = fork();
  if (pid == 0) ExecOnPty(pty, dir, argv);
  std::string window;  // the bytes not yet looked at for a prompt
  int menus = 0;
  const char* lastAnswer = nullptr;
  run.ok = true;
  const char* prompts[] = {" Your Selection >> ", "time Prizes?", "exit >> ", "to continue..."};
  for (;;) {
    char buffer[65536];
    const ssize_t n = read(pty.master, buffer, sizeof buffer);
    if (n > 0) {
      run.bytes += n;
      if (tool == Tool::kNone) continue;
      window.append(buffer, static_cast<size_t>(n));
      if (tool == Tool::kAllUsers && run.pages == 2) run.page.append(buffer, static_cast<size_t>(n));
      for (;;) {
        size_t best = std::string::npos;
        int which = -1;
        for (int i = 0; i < 4; ++i) {
          const size_t at = window.find(prompts[i]);
          if (at < best) best = at, which = i;
        }
        if (which < 0) break;
        if (!sysop && which != 2) {  // the plain pager has only the page prompt
          window.erase(0, best + 1);
          continue;
        }
        window.erase(0, best + std::string(prompts[which]).size());
        if (which == 2 && ++run.pages == 3 && tool == Tool::kAllUsers)
          run.page.erase(run.page.find(prompts[2]) + std::string(prompts[2]).size());
        const char* answer = which == 0   ? (menus++ == 0 ? (tool == Tool::kStatistics ? "S" : "1") : "R")
                             : which == 1 ? "1"
                             : which == 2 ? " "
                                          : "\r";
        lastAnswer = answer;
        if (answer[0] == '\r') WaitUntilSleeping(pid);
        if (write(pty.master, answer, 1) != 1) break;
      }
      if (window.size() > 64) window.erase(0, window.size() - 64);
      continue;
    }
    if (n == 0 || (n < 0 && errno == EIO)) break;
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    pollfd p{pty.master, POLLIN, 0};
    const int left = static_cast<int>((start + kPatienceSeconds - Now()) * 1000);
    // A line prompt discards what was typed before it: an Enter that came too early is lost, so it
    // is typed again when nothing more arrives.
    if (left > 0 && poll(&p, 1, std::min(left, 100)) == 0) {
      if (lastAnswer != nullptr && lastAnswer[0] == '\r' && write(pty.master, "\r", 1) != 1) break;
      continue;
    }
    if (left <= 0) {
      run.ok = false;
      run.why = "no end in time";
      kill(pid, SIGKILL);
      break;
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.seconds = Now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    run.ok = false;
    run.why += " exit status " + std::to_string(status);
  }
  if (sysop && menus < 2) {
    run.ok = false;
    run.why += " the menu did not come back";
  }
  close(pty.master);
  return run;
}

// The caller's time must outlast the run: the hand-over end moment two hours from now.
void GiveCallerTime(const std::string& dir, long long record) {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  const int32_t second = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  minutary::UserDatabase::Open(dir).UpdateUserRecord(
      record, [&](minutary::UserRecord& r) { r.handOverEndMoment = std::min(second + 7200, 86399); });
}

}  // namespace

// Writes the page the plain pager prints.
void WritePage(const std::string& path, const std::string& page) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr || std::fwrite(page.data(), 1, page.size(), out) != page.size() ||
      std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: bench-sysop-tools MUSYSOP PLAIN-PAGER DOOR-DIR RECORD [ROUNDS]\n");
    return 2;
  }
  const std::string musysop = argv[1];
  const std::string pager = argv[2];
  const std::string dir = argv[3];
  const long long record = std::atoll(argv[4]);
  const int rounds = argc > 5 ? std::atoi(argv[5]) : 5;
  const std::string file = dir + "/TIME.DAT";
  const std::string pageFile = dir + "/LISTPAGE.BIN";
  const std::string tail = dir + "/WCWORK/NODE1%" + std::to_string(record) + "~0";
  const std::vector<std::string> sysopArgv = {musysop, "--line=stdio", "--console=none", tail};
  const std::vector<std::string> catArgv = {"/bin/cat", file};

  double stats = 1e9, list = 1e9, plain = 1e9, catNull = 1e9, catPty = 1e9;
  long long listBytes = 0;
  int pages = 0;
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms the page cache
    GiveCallerTime(dir, record);
    const Run s = OnPty(dir, sysopArgv, Tool::kStatistics);
    const Run l = OnPty(dir, sysopArgv, Tool::kAllUsers);
    if (round == 0) {
      pages = l.pages;
      WritePage(pageFile, l.page);
    }
    const Run g = OnPty(dir, {pager, pageFile, std::to_string(pages)}, Tool::kPlainPager);
    const minutary::bench::ProcessRun cat = Cat(file);
    const Run p = OnPty(dir, catArgv, Tool::kNone);
    if (!cat.ok) {
      std::fprintf(stderr, "bench-sysop-tools: a run failed: cat %s\n", cat.why.c_str());
      return 2;
    }
    for (const Run* r : {&s, &l, &g, &p}) {
      if (!r->ok) {
        std::fprintf(stderr, "bench-sysop-tools: a run failed:%s\n", r->why.c_str());
        return 2;
      }
    }
    if (round == 0) continue;
    stats = std::min(stats, s.seconds);
    list = std::min(list, l.seconds);
    plain = std::min(plain, g.seconds);
    catNull = std::min(catNull, cat.seconds);
    catPty = std::min(catPty, p.seconds);
    listBytes = l.bytes;
  }
  const double perPage = list / pages, plainPerPage = plain / pages;
  std::printf("best of %d rounds, whole processes\n", rounds);
  std::printf("cat TIME.DAT > /dev/null:        %8.3f s\n", catNull);
  std::printf("cat TIME.DAT onto a pty:         %8.3f s\n", catPty);
  std::printf("statistics (S, both screens):    %8.3f s  %.2f x cat > /dev/null (target at most 1.0): %s\n",
              stats, stats / catNull, stats <= catNull ? "met" : "NOT met");
  std::printf("all users list (%lld bytes, %d pages): %8.3f s  %.2f x cat onto a pty\n", listBytes, pages,
              list, list / catPty);
  std::printf(
      "  per page: %.1f us; a plain program printing the same page and waiting for the same key:"
      " %.1f us per page (%.2f x)\n",
      perPage * 1e6, plainPerPage * 1e6, perPage / plainPerPage);
  return stats <= catNull ? 0 : 1;
}
