/*
 * Takes several processes, one per machine, through the same probes of one directory and has them
 * agree on a single verdict. The runs find one another through arrival notes, and then keep in
 * step by posting a note for each step and waiting for the same note from all the others, which
 * makes each step both a barrier and an exchange of results. A probe gives back an empty string
 * when its property held on this run, otherwise a line of figures. These findings are exchanged
 * too, so that each run judges the same texts. Every run must go through the same steps in the
 * same order: a step that one run leaves out keeps the others waiting until their time is up. A
 * step that fails is thrown as an exception and ends the run with 2 instead of a verdict.
 */
#include "tools/check_shared/check_shared.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "common/data/record_file.h"
#include "common/errors/failure.h"
#include "common/files/dos_files.h"
#include "common/files/replace_file.h"
#include "common/text/text_fields.h"

namespace minutary {
namespace {

using Clock = std::chrono::steady_clock;

// A step that could not be made: the check ends without a verdict.
struct CheckError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every file of the check starts so; the names are upper case, as the door's file code makes them.
constexpr std::string_view kPrefix = "CHECK-SHARED.";
// Arrival notes are named CHECK-SHARED.JOIN.<run>, while later files start with
// CHECK-SHARED.<first run>, so a listing by either prefix finds only its own kind.
constexpr std::string_view kJoin = "JOIN.";
// How often a waiting run looks again: a network file system tells no other client of a new file.
constexpr int kLookAgainMs = 5;

// The properties in the order the verdict names them.
constexpr std::array<const char*, 5> kProperties = {
    "an exclusive record lock does not exclude the other machines",
    "a write made under a lock is not read whole by another machine once it holds the lock",
    "a file's size read under a lock is not current",
    "a file replaced by rename is not read whole and current on another machine",
    "an exclusive create does not have exactly one winner",
};

// Makes a name that no other run should have: host, process id and eight hex digits, such as
// NODE-A-412-0F3C9A21 for host "node.a". Host and process id alone could coincide on machines set
// up alike.
std::string RunName() {
  // The zeroed buffer and the length one short of its size keep even a cut host name terminated.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') std::strcpy(host, "HOST");
  // A slash would turn the name into a path, and dots separate the parts of the check's file
  // names.
  for (char* c = host; *c; ++c)
    if (*c == '/' || *c == '.') *c = '-';
  // The clock value stands in when getrandom has nothing to give without blocking; the process id
  // is then mixed into it.
  unsigned long long bits = static_cast<unsigned long long>(Clock::now().time_since_epoch().count());
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) < 0) bits ^= static_cast<unsigned long long>(getpid());
  char name[320];
  std::snprintf(name, sizeof name, "%s-%ld-%08llX", host, static_cast<long>(getpid()), bits & 0xffffffffULL);
  return UpperAscii(name);
}

// Goes through a fixed buffer, so a text longer than 511 characters is cut there.
std::string Format(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Asks `ready` before it looks at the clock, so even a wait of zero seconds gets one try. The
// steady clock keeps the limit right when the system time is changed.
bool WaitUntil(const std::function<bool()>& ready, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (ready()) return true;
    if (Clock::now() >= deadline) return false;
    // With no descriptors to watch, poll is just a sleep of that many milliseconds.
    poll(nullptr, 0, kLookAgainMs);
  }
}

// Leaves out notes still being written under their .PART names. The order matters as much as the
// names: the runs number themselves by their place in this list.
std::vector<std::string> NamesStartingWith(const std::string& dir, std::string_view start) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), closedir);
  if (!handle) throw CheckError(dir + ": " + std::strerror(errno));
  while (dirent* entry = readdir(handle.get())) {
    std::string_view name = entry->d_name;
    if (name.starts_with(start) && !name.ends_with(".PART")) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A note for the other runs: written aside, synced and renamed into place, so that whoever finds it
// finds it whole (it ends with "END").
void Post(const std::string& path, const std::string& text) {
  const std::string part = path + ".PART";
  // O_EXCL makes a leftover or doubly used name an error instead of writing into another run's
  // file.
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) throw CheckError(part + ": " + std::strerror(errno));
  try {
    WriteAll(fd, text + "END\n", part);
  } catch (const Failure& failure) {
    // The descriptor is a plain int that nothing else closes, so it must go before the exception
    // leaves.
    close(fd);
    throw CheckError(failure.what());
  }
  // Synced before the rename, so that the final name does not show up ahead of the contents.
  fsync(fd);
  close(fd);
  if (rename(part.c_str(), path.c_str()) != 0) throw CheckError(path + ": " + std::strerror(errno));
}

// A missing file and one without its closing "END" both give nullopt, which callers polling it
// take as "not yet". An empty note holds just "END\n" and gives an empty string, so it still
// counts as posted.
std::optional<std::string> ReadNote(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  if (!text.ends_with("END\n")) return std::nullopt;
  // Takes off the four characters of the ending: "WONEND\n" becomes "WON".
  text.resize(text.size() - 4);
  return text;
}

// A lock asked for without waiting: true when granted (and let go again), false when refused.
bool LockGranted(int fd, short type, off_t start) {
  // Zeroing the whole struct also sets l_pid to 0, which the F_OFD commands require. Such locks
  // belong to the open file description and not to the process.
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = 1;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) {
    // Let go at once, so that the question itself does not block the next one who asks.
    lock.l_type = F_UNLCK;
    fcntl(fd, F_OFD_SETLK, &lock);
    return true;
  }
  // Either code may mean that someone else holds the bytes. Any other error says nothing about
  // exclusion and ends the check.
  if (errno == EAGAIN || errno == EACCES) return false;
  throw CheckError(std::string("a record lock: ") + std::strerror(errno));
}

// The counter record: "V=<value> W=<run>" repeated; record 2, so that it lies across a page
// boundary and a read of half an old and half a new write shows.
constexpr size_t kCounterSize = 3000;
// Counted from 1, record 2 covers bytes 3000 to 5999 and so crosses offset 4096.
constexpr int64_t kCounterRecord = 2;
// "V=" and 19 digits, a space, "W=" and 4 digits: 21 + 1 + 6 = 28. A record of 3000 bytes takes
// 107 such pieces (2996 bytes) and ends in 4 dots.
constexpr size_t kCounterPiece = 28;
constexpr size_t kAppendSize = 64;
constexpr size_t kReplacedPieces = 4096;  // 8-byte pieces: 32 KiB

// The defaults describe a counter nobody has written: value 0, and a writer of -1, which matches
// no run's index.
struct Counter {
  long long value = 0;
  int writer = -1;
  bool whole = true;
};

// A record of zeros is taken as not yet written and counts as whole. Otherwise every piece must
// equal the first, so a mix of an old and a new write shows as soon as one piece differs.
Counter DecodeCounter(std::span<const uint8_t> record) {
  if (std::all_of(record.begin(), record.end(), [](uint8_t b) { return b == 0; })) return {};
  std::string_view text(reinterpret_cast<const char*>(record.data()), record.size());
  Counter counter;
  std::string_view first = text.substr(0, kCounterPiece);
  for (size_t at = kCounterPiece; at + kCounterPiece <= text.size(); at += kCounterPiece)
    if (text.substr(at, kCounterPiece) != first) counter.whole = false;
  // Copied into a string because sscanf needs a terminated text, which a view into the record is
  // not.
  if (std::sscanf(std::string(first).c_str(), "V=%lld W=%d", &counter.value, &counter.writer) != 2)
    counter.whole = false;
  return counter;
}

// Must keep to the layout DecodeCounter reads. The fixed widths give each value the same piece
// length, so pieces of different writes line up and can be compared.
void EncodeCounter(long long value, int writer, std::span<uint8_t> record) {
  const std::string piece = Format("V=%019lld W=%04d\n", value, writer);
  std::fill(record.begin(), record.end(), uint8_t{'.'});
  for (size_t at = 0; at + kCounterPiece <= record.size(); at += kCounterPiece)
    std::memcpy(record.data() + at, piece.data(), kCounterPiece);
}

// The text depends on the version alone, so a reader can rebuild it and compare byte for byte.
// Version 7 is "R000007\n" 4096 times over.
std::string ReplacedText(int version) {
  const std::string piece = Format("R%06d\n", version);
  std::string text;
  text.reserve(kReplacedPieces * piece.size());
  for (size_t i = 0; i < kReplacedPieces; ++i) text += piece;
  return text;
}

// One run of the check, meant for a single call of Run. Join fills in names_, index_ and session_,
// and the steps after it depend on all three.
class SharedCheck {
 public:
  // Trailing slashes go, so that paths are joined with exactly one; a lone "/" stays as the root
  // directory.
  SharedCheck(const SharedCheckOptions& options, std::FILE* out) : options_(options), out_(out) {
    while (options_.dir.size() > 1 && options_.dir.back() == '/') options_.dir.pop_back();
  }

  int Run() {
    try {
      Join();
      // A finding's place here is its property's place in kProperties, and its number in the
      // posted text.
      std::vector<std::string> findings(kProperties.size());
      findings[0] = ProbeLocks();
      findings[1] = ProbeIncrements();
      findings[2] = ProbeAppends();
      ProbeRounds(findings[3], findings[4]);
      // Only failed properties get a line, such as "2 after 400 locked appends ...". Verdict
      // splits at newlines, so a finding must not contain one.
      std::string text;
      for (size_t i = 0; i < findings.size(); ++i)
        if (!findings[i].empty()) text += std::to_string(i) + " " + findings[i] + "\n";
      const int verdict = Verdict(Gather("FINDINGS", text));
      Leave();
      return verdict;
    } catch (const std::exception& error) {
      std::fprintf(out_, "door-files: the check of %s could not be made: %s\n", options_.dir.c_str(),
                   error.what());
      Abandon();
      return 2;
    }
  }

 private:
  // session_ already ends in a dot, giving names like CHECK-SHARED.<first run>.LOCK. Valid only
  // after Join has set it.
  std::string Shared(const std::string& what) const { return options_.dir + "/" + session_ + what; }
  std::string JoinPath(const std::string& name) const {
    return options_.dir + "/" + std::string(kPrefix) + std::string(kJoin) + name;
  }
  // index_ is 0 before Join too, so this means something only once session_ is set.
  bool Leader() const { return index_ == 0; }

  void Join() {
    // Posted before looking, since the run counts its own note among those it waits for.
    Post(JoinPath(me_), me_ + "\n");
    // Set only once the note is in place, which tells Abandon whether there is one to remove.
    joined_ = true;
    const std::string start = std::string(kPrefix) + std::string(kJoin);
    std::vector<std::string> found;
    const bool all = WaitUntil(
        [&] {
          found = NamesStartingWith(options_.dir, start);
          return found.size() >= static_cast<size_t>(options_.machines);
        },
        options_.waitSeconds);
    if (!all)
      throw CheckError(Format("%zu of %d runs came in %d seconds: start one on each machine at once",
                              found.size(), options_.machines, options_.waitSeconds));
    // With too many notes the runs could settle on different lists, and with them on different
    // numbers and session names, so the check stops here.
    if (found.size() > static_cast<size_t>(options_.machines))
      throw CheckError(Format("%zu runs came, more than --machines=%d (or a stopped run left its %s%s files)",
                              found.size(), options_.machines, std::string(kPrefix).c_str(),
                              std::string(kJoin).c_str()));
    for (const std::string& name : found) names_.push_back(name.substr(start.size()));
    // All runs sort the same names, so each learns its number without asking: of A and B, run B
    // gets 1.
    index_ = static_cast<int>(std::find(names_.begin(), names_.end(), me_) - names_.begin());
    // The first name is the same for everyone and new for each check, which keeps files of
    // different checks apart.
    session_ = std::string(kPrefix) + names_[0] + ".";
  }

  // Every run posts `text` for `step` and waits for every other run's; the texts by run.
  std::vector<std::string> Gather(const std::string& step, const std::string& text) {
    // Posted before waiting, or all runs would wait for each other. A step name may be used once
    // per session: a second use would find the old notes and not wait.
    Post(Shared(step + "." + me_), text);
    std::vector<std::string> texts;
    // Goes by names_, its own included, so texts[i] belongs to names_[i]. The time limit starts
    // afresh for each run waited for.
    for (const std::string& name : names_) {
      std::optional<std::string> note;
      if (!WaitUntil([&] { return (note = ReadNote(Shared(step + "." + name))).has_value(); },
                     options_.waitSeconds))
        throw CheckError("the run " + name + " did not reach the step " + step + " in time");
      texts.push_back(*note);
    }
    return texts;
  }

  // Each run in turn holds an exclusive lock; the others ask for the same bytes, shared and exclusive.
  std::string ProbeLocks() {
    // Each turn has three steps: the holder has its lock (LOCKED), the others have tried (TRIED),
    // the lock is gone (FREED).
    std::string finding;
    const std::string path = Shared("LOCK");
    for (int holder = 0; holder < static_cast<int>(names_.size()); ++holder) {
      const std::string turn = std::to_string(holder);
      // Declared outside the branch so that the lock lives on through the others' tries; it stays
      // null in runs that are not the holder.
      std::unique_ptr<RecordFileIo> held;
      if (holder == index_) {
        held = OpenRecordFileIo(path, "LOCK");
        if (int error = held->Lock(LockMode::kExclusive, 0, 64))
          throw CheckError(std::string("a record lock: ") + std::strerror(error));
      }
      // Keeps the others from opening the file and trying before the lock is held.
      Gather("LOCKED" + turn, "");
      std::string tried;
      if (holder != index_) {
        const int fd = OpenDosFile(path, O_RDWR, "LOCK");
        // Bytes 10 and 30 both lie within the holder's 64, so either request should be refused.
        const bool exclusive = LockGranted(fd, F_WRLCK, 10);
        const bool shared = LockGranted(fd, F_RDLCK, 30);
        close(fd);
        if (exclusive || shared)
          tried = Format("%s%s%s granted while %s held the bytes", exclusive ? "an exclusive lock" : "",
                         exclusive && shared ? " and " : "", shared ? "a shared lock" : "",
                         names_[holder].c_str());
      }
      // The holder waits here as well, so its lock outlasts every try. The first text that is not
      // empty becomes the finding.
      for (const std::string& text : Gather("TRIED" + turn, tried))
        if (!text.empty() && finding.empty()) finding = text;
      held.reset();
      Gather("FREED" + turn, "");
      if (holder != index_) {
        const int fd = OpenDosFile(path, O_RDWR, "LOCK");
        const bool granted = LockGranted(fd, F_WRLCK, 10);
        close(fd);
        if (!granted && finding.empty())
          finding = "a lock let go on " + names_[holder] + " still refused " + me_;
      }
    }
    return finding;
  }

  // Every run adds 1 to one counter record, again and again, each time read and written back under
  // the record's exclusive lock, as the door changes a caller's record.
  // Each run opens the file twice and takes turns with them, as two nodes on one machine do: a
  // client may serve a file open more than once from its cache.
  std::string ProbeIncrements() {
    RecordFile counter = RecordFile::Open(Shared("COUNTER"), kCounterSize, "COUNTER");
    RecordFile otherNode = RecordFile::Open(Shared("COUNTER"), kCounterSize, "COUNTER");
    // Both handles are open before anyone counts, so the runs overlap instead of following one
    // another.
    Gather("COUNTING", "");
    int torn = 0, handovers = 0;
    for (int i = 0; i < options_.increments; ++i) {
      (i % 2 == 0 ? counter : otherNode).UpdateRecord(kCounterRecord, [&](std::span<uint8_t> record) {
        Counter now = DecodeCounter(record);
        if (!now.whole) ++torn;
        // The very first write follows writer -1 and counts as well. The figure only explains a
        // failure: near zero, the runs hardly saw each other's writes.
        if (now.writer != index_) ++handovers;
        EncodeCounter(now.value + 1, index_, record);
        return true;
      });
    }
    // The last value may be read only when no run is still adding.
    Gather("COUNTED", "");
    std::vector<uint8_t> record(kCounterSize);
    counter.ReadRecord(kCounterRecord, record);
    const Counter last = DecodeCounter(record);
    // Two machines with 300 increments each must reach 600; an end at 590 means that ten were lost
    // to writes based on an old value.
    const long long expected =
        static_cast<long long>(options_.increments) * static_cast<long long>(names_.size());
    if (last.value == expected && last.whole && torn == 0) return {};
    return Format(
        "the counter ended at %lld of %lld after %d locked increments on each of %zu machines; "
        "%d reads under the lock were torn, %d found another machine's write",
        last.value, expected, options_.increments, names_.size(), torn, handovers);
  }

  // Every run appends records after the last whole one, the file's end read under its lock, as the
  // door adds a caller.
  std::string ProbeAppends() {
    RecordFile log = RecordFile::Open(Shared("APPENDS"), kAppendSize, "APPENDS");
    RecordFile otherNode = RecordFile::Open(Shared("APPENDS"), kAppendSize, "APPENDS");
    Gather("APPENDING", "");
    for (int i = 0; i < options_.appends; ++i) {
      // Run and number make each text unique, as "0001 00000005" for the sixth append of run 1, so
      // a lost record can be told from a repeated one.
      std::string text = Format("%04d %08d", index_, i);
      // Padded to 63 characters, then the newline fills the 64-byte record.
      text.resize(kAppendSize - 1, ' ');
      text += '\n';
      (i % 2 == 0 ? log : otherNode)
          .AppendRecord(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    Gather("APPENDED", "");
    const long long expected =
        static_cast<long long>(options_.appends) * static_cast<long long>(names_.size());
    std::vector<std::string> seen;
    log.ScanRecords(1, [&](int64_t, std::span<const uint8_t> bytes) {
      seen.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      return true;
    });
    std::sort(seen.begin(), seen.end());
    // unique finds only neighbours that are equal, hence the sort. It does not shorten the vector,
    // so size() still gives all the records.
    const long long distinct = std::unique(seen.begin(), seen.end()) - seen.begin();
    const long long records = static_cast<long long>(seen.size());
    if (records == expected && distinct == expected) return {};
    return Format(
        "after %lld locked appends (%d on each of %zu machines) the file holds %lld records, %lld "
        "of them distinct: %lld appends went over another's record",
        expected, options_.appends, names_.size(), records, distinct, expected - distinct);
  }

  // Rounds in which one run replaces a file by rename and every run tries an exclusive create of the
  // round's own name; once all have, the others read the replaced file.
  void ProbeRounds(std::string& replacedFinding, std::string& createFinding) {
    const std::string replaced = Shared("REPLACED");
    int stale = 0, torn = 0, failed = 0, behind = 0, badRounds = 0;
    std::string failure;
    for (int round = 1; round <= options_.rounds; ++round) {
      // The writer changes each round: of two runs, run 1 writes round 1 and run 0 round 2.
      const int writer = round % static_cast<int>(names_.size());
      // Done before this round's Gather, so the rename is over by the time the others read.
      if (writer == index_) ReplaceFileAtomically(replaced, ReplacedText(round), "REPLACED");
      const std::string create = Shared("CREATE" + std::to_string(round));
      const int fd = open(create.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      // EEXIST is the ordinary way to lose; any other error leaves the round without an answer.
      if (fd < 0 && errno != EEXIST) throw CheckError(create + ": " + std::strerror(errno));
      if (fd >= 0) close(fd);
      const std::vector<std::string> notes =
          Gather("ROUND" + std::to_string(round), fd >= 0 ? "WON" : "LOST");
      // All runs count the same notes, so no winner or two winners are noticed by each of them.
      if (std::count(notes.begin(), notes.end(), "WON") != 1) ++badRounds;
      // Its own replacement would tell the writer nothing about other machines. A run on its own
      // is the writer in every round and reads none.
      if (writer == index_) continue;
      try {
        const std::string text = ReadWholeFile(replaced, "REPLACED");
        const std::string expected = ReplacedText(round);
        if (text != expected) {
          int version = 0;
          // Whole means that the text is exactly what its own first line promises, whichever
          // version that is.
          const bool whole = text.size() == expected.size() &&
                             std::sscanf(text.c_str(), "R%d", &version) == 1 && text == ReplacedText(version);
          // A later round's replacement may already be there: only an older version is stale.
          if (!whole) {
            ++torn;
          } else if (version < round) {
            ++stale;
            // Keeps the largest gap: version 7 read in round 9 is 2 behind.
            behind = std::max(behind, round - version);
          }
        }
      } catch (const Failure& error) {
        // A failed read counts against the property instead of ending the check; only the first
        // one's message is kept.
        ++failed;
        if (failure.empty()) failure = std::string(": ") + error.what() + " " + error.detail();
      }
    }
    if (stale + torn + failed > 0)
      replacedFinding = Format(
                            "of %d replacements read after the rename, %d were an old version (up to %d "
                            "behind), %d not whole, %d failed to read",
                            options_.rounds, stale, behind, torn, failed) +
                        failure;
    if (badRounds > 0)
      createFinding =
          Format("%d of %d exclusive creates by all machines at once had no winner or more than one",
                 badRounds, options_.rounds);
  }

  // Sorts all runs' lines by property and names the run each came from. One failure on one machine
  // is enough for a verdict of 1 everywhere.
  int Verdict(const std::vector<std::string>& findings) {
    std::vector<std::vector<std::string>> failed(kProperties.size());
    for (size_t run = 0; run < findings.size(); ++run) {
      size_t at = 0;
      const std::string& text = findings[run];
      while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // atoi stops at the space after the number. A number outside kProperties, even a negative
        // one once converted, fails the bound below and is dropped.
        const size_t property = static_cast<size_t>(std::atoi(line.c_str()));
        if (property < failed.size())
          failed[property].push_back("on " + names_[run] + ": " + line.substr(line.find(' ') + 1));
      }
    }
    // The first failed property in kProperties order gets its figures printed, later ones just
    // their names.
    const auto first = std::find_if(failed.begin(), failed.end(), [](const auto& f) { return !f.empty(); });
    if (first == failed.end()) {
      std::fprintf(out_,
                   "door-files: %s is safe for the door on %zu machines: record locks exclude; %lld locked "
                   "increments and %lld locked appends exact; %d replacements and %d exclusive creates "
                   "right on every machine\n",
                   options_.dir.c_str(), names_.size(),
                   static_cast<long long>(options_.increments) * static_cast<long long>(names_.size()),
                   static_cast<long long>(options_.appends) * static_cast<long long>(names_.size()),
                   options_.rounds, options_.rounds);
      return 0;
    }
    std::fprintf(out_, "door-files: %s is NOT safe for the door on %zu machines: %s\n", options_.dir.c_str(),
                 names_.size(), kProperties[static_cast<size_t>(first - failed.begin())]);
    for (const std::string& line : *first) std::fprintf(out_, "  %s\n", line.c_str());
    for (auto other = first + 1; other != failed.end(); ++other)
      if (!other->empty())
        std::fprintf(out_, "also: %s\n", kProperties[static_cast<size_t>(other - failed.begin())]);
    return 1;
  }

  // The leader removes every file of the check once every run has said goodbye.
  void Leave() {
    // Posted once this run has read all it needs, which leaves the leader free to delete.
    Post(Shared("BYE." + me_), "");
    if (!Leader()) return;
    for (const std::string& name : names_)
      WaitUntil([&] { return ReadNote(Shared("BYE." + name)).has_value(); }, options_.waitSeconds);
    // A run that never says goodbye only costs the wait; the files go all the same.
    for (const std::string& name : NamesStartingWith(options_.dir, session_))
      unlink((options_.dir + "/" + name).c_str());
    // Arrival notes lack the session prefix and need their own pass. One left behind would be
    // counted as a run by the next check.
    for (const std::string& name : names_) unlink(JoinPath(name).c_str());
  }

  // A check that could not be made takes away its own files: its note of arrival and its notes.
  void Abandon() {
    if (joined_) unlink(JoinPath(me_).c_str());
    if (session_.empty()) return;
    try {
      for (const std::string& name : NamesStartingWith(options_.dir, session_))
        if (name.find("." + me_) != std::string::npos || Leader())
          unlink((options_.dir + "/" + name).c_str());
    } catch (const CheckError&) {
    }
  }

  // A copy, since the constructor shortens the directory name.
  SharedCheckOptions options_;
  std::FILE* out_;
  std::string me_ = RunName();
  bool joined_ = false;
  std::vector<std::string> names_;
  int index_ = 0;
  // Stays empty until Join has succeeded, which Abandon reads as "no session files yet".
  std::string session_;
};

}  // namespace

// A new object for each call brings a new run name and an empty session.
int CheckSharedDirectory(const SharedCheckOptions& options, std::FILE* out) {
  return SharedCheck(options, out).Run();
}

}  // namespace minutary
