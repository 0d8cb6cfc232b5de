#include "app/net/check_internet_connection.h"
#include "loopback_listener.h"

#include <benchmark/benchmark.h>

namespace {

// One probe against a loopback listener: a TCP handshake and a close.
void ProbeAnsweredOnLoopback(benchmark::State& state) {
  LoopbackListener listener;
  for (auto _ : state) {
    benchmark::DoNotOptimize(net::ProbeConnection("127.0.0.1", listener.Port(), net::kProbeConnectLimit));
    // The listener's side of each round stays out of the measured time.
    state.PauseTiming();
    listener.AcceptWaiting();
    state.ResumeTiming();
  }
}
BENCHMARK(ProbeAnsweredOnLoopback);

void ProbeRefusedOnLoopback(benchmark::State& state) {
  // Made once, before the loop starts the clock, so its set-up is not timed.
  const RefusingLoopbackPort closed;
  for (auto _ : state) benchmark::DoNotOptimize(net::ProbeConnection("127.0.0.1", closed.Port(), net::kProbeConnectLimit));
}
BENCHMARK(ProbeRefusedOnLoopback);

}  // namespace
