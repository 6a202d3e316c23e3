#pragma once
// Replacing a whole file that others read (the drop file the host takes back, a bulletin): a new
// copy renamed over the old, and, for the hand-back, an in-place rewrite when the disk has no room
// for a copy.
#include <string>
#include <string_view>

namespace minutary {

// Replaces the file at `path` with `bytes` so that a crash leaves either the old or the new file:
// a temporary file of a name of its own in the same directory (created new, never through a link)
// is written with the old file's permission bits (a link at the name is replaced and lends none),
// synced and renamed over the old one, and the directory is synced. Writers replacing the same
// file at once each succeed; the last rename wins. The temporary file is removed whenever the
// replacement fails; one left by a writer that was killed before its rename is removed by a later
// replacement of the same file (see IsAbandonedTemporary).
void ReplaceFileAtomically(std::string_view path, std::string_view bytes, const std::string& fileName);

// ReplaceFileAtomically without waiting for the disk, for a file that is made again from the data
// files on every run (a bulletin): readers still see the old or the new file whole, but after a
// crash it may be the old one or empty until the next run writes it.
void ReplaceFileUnsynced(std::string_view path, std::string_view bytes, const std::string& fileName);

// ReplaceFileAtomically, but when the disk (or the quota) has no room for the new copy, the file is
// rewritten in place instead: new content no longer than the old goes over the old bytes and the
// file is cut to it; longer content first reserves the room it needs, or, where the file system
// cannot reserve, is written over the old bytes before the file grows. A failure of both ways
// throws naming `fileName`.
void ReplaceFileOrRewriteInPlace(std::string_view path, std::string_view bytes, const std::string& fileName);

// The name under which this process writes a new copy of `target` first: `target` + ".<pid>-<16 hex
// digits>-<attempt>.tmp", whose first 8 hex digits tell the machine and process namespace the
// writer ran in and the other 8 are random.
std::string TemporaryNameFor(const std::string& target, int attempt);

// True when `entry`, a name in the directory of `target`, is a temporary copy of `target` that no
// running writer will finish: one of this machine and namespace whose process is gone, or one of
// any other writer last written to more than a day ago. A process id that is in use again by
// another program keeps its file until that program ends too: the file waits, nothing is lost.
bool IsAbandonedTemporary(const std::string& dir, const std::string& target, const std::string& entry);

}  // namespace minutary
