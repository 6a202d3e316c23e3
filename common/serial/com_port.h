#pragma once
// Which device a COM port number stands for on this machine.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace minutary {

// Looks up an environment variable; nullopt when it is not set. Injected so that tests need not
// change the process environment.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
EnvironmentLookup ProcessEnvironment();

// The device for COM port `port`: the device named by the environment variable MINUTARY_COM<n> when
// it is set and not empty, else /dev/ttyS<n-1>. The standard base addresses 3F8h, 2F8h, 3E8h and
// 2E8h (given instead of a port number) stand for COM1 to COM4. `port` must be 1 or more.
std::string ComPortDevice(int port, const EnvironmentLookup& environment);

}  // namespace minutary
