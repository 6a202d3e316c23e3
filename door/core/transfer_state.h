#pragma once
// The time transfer's state for the visit: the receiver the caller picked.
#include <cstdint>
#include <string>

namespace minutary {

struct TransferState {
  // The receiver's name field as stored (25 characters) and its record number; both set when the
  // caller confirms a user, both cleared when a selection is refused or a transfer is made.
  std::string selectedName;
  int64_t selectedRecord = 0;

  bool HasSelection() const { return selectedRecord > 0; }
  void Clear() {
    selectedName.clear();
    selectedRecord = 0;
  }
};

}  // namespace minutary
