// The CPU time the game's window uses while nobody touches it: the real game on a private Xvfb.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "GameSession.h"
#include "VirtualDisplay.h"

namespace {

// User plus system CPU time of a process so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name may hold spaces; the fields that follow it are plain numbers.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    for (int field = 3; field < 14; ++field) {
        fields >> skip;
    }
    long long userTicks = 0;
    long long systemTicks = 0;
    fields >> userTicks >> systemTicks;
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_IdleWindowCpuOverFiveSeconds(benchmark::State& state) {
    using namespace std::chrono_literals;
    for (auto _ : state) {
        state.PauseTiming();
        kostibal::e2e::VirtualDisplay display;
        kostibal::e2e::GameSession game(display);
        std::this_thread::sleep_for(1s);  // start-up and the first frames are not idle time
        const pid_t pid = game.Process().Pid();
        const double before = CpuSeconds(pid);
        state.ResumeTiming();
        std::this_thread::sleep_for(5s);
        state.PauseTiming();
        state.counters["idle_cpu_ms"] = (CpuSeconds(pid) - before) * 1000.0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IdleWindowCpuOverFiveSeconds)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
