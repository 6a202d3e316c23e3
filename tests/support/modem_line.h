#pragma once
// The caller's modem on a ScriptedLine: it hangs up when DTR drops, unless told to keep the line.
#include <vector>

#include "common/serial/scripted_line.h"
#include "tests/support/forwarding_line.h"

namespace minutary {

class ModemLine final : public ForwardingLine {
 public:
  explicit ModemLine(ScriptedLine& inner) : ForwardingLine(inner) {}
  bool hangsUpOnDtr = true;
  std::vector<int> dtrCalls;

  void DtrControl(int flag) override {
    dtrCalls.push_back(flag);
    if (hangsUpOnDtr) ForwardingLine::DtrControl(flag);
  }
};

}  // namespace minutary
