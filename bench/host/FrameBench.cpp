/*
 * Measures what one headless frame costs under two loads: a thousand behaviours, and a thousand
 * nested routines on one behaviour. Both build their load before the timed loop, step the host
 * once per iteration and report 1,000 items for it, so the item rate reads per behaviour or per
 * routine.
 */
#include <benchmark/benchmark.h>

#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"

namespace {

class Ticker : public host::Behaviour {
  public:
    long ticks = 0;

  protected:
    void OnStart() override { StartRoutine(_Tick()); }
    // Shares the counter with the routine, so a frame that runs both raises ticks by two.
    void OnFrame() override { ++ticks; }

  private:
    host::Routine _Tick() {
        for (;;) {
            ++ticks;
            co_await host::NextFrame{};
        }
    }
};

// One frame with 1,000 behaviours, each running one routine.
void BM_FrameStep1000Behaviours(benchmark::State& state) {
    host::HeadlessHost host;
    for (int i = 0; i < 1000; ++i) host::HostObject::Create("ticker").AddComponent<Ticker>();
    host.RunFrames(1);
    for (auto _ : state) host.Step(host::HeadlessHost::DefaultStep);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameStep1000Behaviours);

// Cost of resuming one routine through a chain of two inline awaits.
host::Routine Leaf(long& n) {
    for (;;) {
        ++n;
        co_await host::NextFrame{};
    }
}
// Leaf never finishes, so this await never completes; n is held by reference and must outlive the
// stepping.
host::Routine Outer(long& n) { co_await Leaf(n); }

void BM_RoutineResume(benchmark::State& state) {
    host::HeadlessHost host;
    auto& ticker = host::HostObject::Create("ticker").AddComponent<Ticker>();
    long n = 0;
    for (int i = 0; i < 1000; ++i) ticker.StartRoutine(Outer(n));
    for (auto _ : state) host.Step(host::HeadlessHost::DefaultStep);
    state.SetItemsProcessed(state.iterations() * 1000);
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_RoutineResume);

}  // namespace
