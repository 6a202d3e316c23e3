#pragma once
// DOS file names on a case-sensitive file system: a name like TIME.DAT is found in its directory
// whatever its case, and a file that does not exist yet is made under the upper-case name.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace minutary {

// Turns `\` into `/` so that paths from the configuration and command line can be used as they are.
std::string NormalizeSlashes(std::string_view path);

// `dir` and `name` with one separator between them; `dir` may end in `\`, `/` or `:`, or be empty.
std::string JoinPath(std::string_view dir, std::string_view name);

// The existing path that matches `path` component by component without regard to case. Where a
// component does not exist, it and the rest are kept, the last one upper-cased, so that a new file
// gets its DOS name.
std::string ResolveDosPath(std::string_view path);

// Opens `path` with O_CLOEXEC added: as written when it is there, else resolved as above (O_CREAT
// makes a file only where no name of any case is). A failure throws the error trap's Failure
// naming `fileName`: a missing directory is error 76, a missing file 53, a refusal 70, anything
// but a regular file (a FIFO, a device, a directory) 64. Opening never blocks.
int OpenDosFile(std::string_view path, int flags, const std::string& fileName, int mode = 0666);

// True when a file (of any case) exists at `path`.
bool DosFileExists(std::string_view path);

// The path of the name (a file, a directory, a link) at `path` whatever its case, as ResolveDosPath
// finds it; nothing when there is none.
std::optional<std::string> FindDosName(std::string_view path);

// The path of the regular file (or link to one) at `path` whatever its case, as ResolveDosPath
// finds it; nothing when there is none.
std::optional<std::string> FindRegularDosFile(std::string_view path);

// The path ResolveDosPath gives for `path` when it exists as written: its slashes made single.
std::string DosPathAsWritten(std::string_view path);

// ReadWholeFile's limit: the door's files are a few kilobytes; a file of gigabytes is a mistake.
inline constexpr std::size_t kMostFileBytes = 16 * 1024 * 1024;

// All the bytes of the file at `path`; error 7 (out of memory) past kMostFileBytes. `foundPath`, when
// given, receives the path that was read, each component in its case on disk.
std::string ReadWholeFile(std::string_view path, const std::string& fileName,
                          std::string* foundPath = nullptr);

// The lines of a text file, ended by CR LF or LF; a Ctrl-Z ends the text, as DOS editors wrote it.
// `foundPath` as for ReadWholeFile.
std::vector<std::string> ReadTextLines(std::string_view path, const std::string& fileName,
                                       std::string* foundPath = nullptr);

// Appends `bytes` to the file at `path` (never through a link), creating it when missing; returns
// the file's length before.
long long AppendToFile(std::string_view path, std::string_view bytes, const std::string& fileName);

// AppendToFile holding a lock of the whole file for the write, so that the writers of a shared
// file that append in several programs at once wait for one another.
long long AppendToFileLocked(std::string_view path, std::string_view bytes, const std::string& fileName);

// Writes all of `bytes` to `fd`, retrying short writes; a failure throws naming `fileName`.
void WriteAll(int fd, std::string_view bytes, const std::string& fileName);

}  // namespace minutary
