#pragma once
// Caller admission, once per visit between start-up and the first main menu: opens MUMASTER.DAT,
// TIME.DAT and the visit log for the visit, finds the caller's record (or opens an account), resolves
// what the caller may do, greets the caller, collects a loan left from the last visit, turns away
// callers who download too much for what they upload, and tells new callers the house rules.
#include <string>

#include "door/config/security_profile.h"
#include "door/core/visit.h"

namespace minutary {

inline constexpr const char* kLocalNameQuestion =
    "Your name is not in the database - would you like for it to be added?";

// Runs every step of admission in order and returns when the caller may go on to the main menu.
// A refused caller leaves through ReturnToBbs; a local user who declines an account ends the
// program at once, without the exit routine. Never returns for either.
void Admission(Visit& visit);

// Finds the caller's record in TIME.DAT or creates it, starts the caller's day on it and reads it
// into the visit. In a visit started with the tail "LOCAL", an unknown name is first offered to the
// local keyboard; "N" ends the program at once.
void LoadCallerRecord(Visit& visit);

// Lays the caller's overrides over `profile` into the visit's permissions and limits, including the
// second copy of the cross-level transfer permission, which is only ever set to true here.
void ResolveVisitPermissions(Visit& visit, const SecurityProfile& profile);

// The ratio gate: true when a caller with `uploads` and `downloads` files is refused under the
// ratio 1 to `ratio`, that is downloads / (uploads + 1) > ratio. A ratio of 0 or less refuses
// nobody: it switches the gate off.
bool RatioRefuses(double uploads, double downloads, double ratio);

// How many more files a refused caller is told to upload: the whole part of
// downloads / ratio - uploads, written with its leading blank. `ratio` must be above 0.
std::string FilesToUploadText(double uploads, double downloads, double ratio);

}  // namespace minutary
