// Runs the fuzz target on random inputs for a bounded time, without libFuzzer: the inputs are made of
// the pieces that matter (telnet commands and options, line ends, digits, COM fields) and random
// bytes, so that the deep states are reached too. Usage: outside-input-fuzz [SECONDS] [SEED]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  const unsigned seed =
      argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();
  std::mt19937 random(seed);
  const std::vector<std::string> pieces = {
      "\xFF",     "\xFF\xFF", "\xFF\xFA", "\xFF\xF0", "\xFF\xFB",
      "\xFF\xFC", "\xFF\xFD", "\xFF\xFE", "\xFF\xF6", "\x18",
      "\x01",     "\x03",     "\x00",     "\x1f",     std::string(1, '\0'),
      "\r\n",     "\n",       "\r",       "COM0:",    "COM1:",
      "2",        "0",        "73",       "GR",       "NG",
      "XTERM",    "UTF-8",    " ",        "\x1a"};
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long long runs = 0;
  std::string input;
  while (std::chrono::steady_clock::now() < end) {
    for (int batch = 0; batch < 256; ++batch, ++runs) {
      input.assign(1, static_cast<char>(random()));
      input += static_cast<char>(random());
      const int count = static_cast<int>(random() % 64);
      for (int i = 0; i < count; ++i) {
        if (random() % 3 == 0) {
          input += static_cast<char>(random());
        } else {
          input += pieces[random() % pieces.size()];
        }
      }
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
  }
  std::printf("outside-input-fuzz: %lld inputs, seed %u, no finding\n", runs, seed);
  return 0;
}
