#pragma once
// What the door does differently when its directory is on a network file system (GlusterFS over
// FUSE, NFS, SMB): the client there may keep pages of a file that another machine has changed since,
// and a file replaced by rename on another machine may vanish under a name just looked up. On a local
// disk neither happens and nothing here changes what the door does.
#include <sys/types.h>

#include <functional>

namespace minutary {

// True when `fd` is on a file system whose files other machines change too.
bool OnNetworkFileSystem(int fd);

// Drops the cached pages of bytes [offset, offset + length) of `fd` (length 0: to the end), so that
// the next read asks the file server: a lock held now guards what the server has, not what this
// machine kept from before.
void ForgetCachedBytes(int fd, off_t offset, off_t length);

// How often an open or read that met a file replaced meanwhile is tried again before it fails.
inline constexpr int kReplacedFileAttempts = 5;

// True for the errno values with which a network file system reports a file replaced by rename on
// another machine between the look-up of its name and the open or read: ESTALE, and ENOENT when
// `afterOpen` (the name was found a moment ago).
bool FileWasReplaced(int err, bool afterOpen);

// Runs `attempt` (which returns 0 or an errno value) until it succeeds, fails otherwise, or has met a
// replaced file kReplacedFileAttempts times; returns its last result. `afterOpen` as above.
int RetryReplacedFile(const std::function<int()>& attempt, bool afterOpen);

}  // namespace minutary
