// Complete fights on the maze window headless, on the shipped world: a random
// party of one to six on a random floor meets a random or fixed encounter and
// gives random commands until the fight is won, fled, parted or lost; the
// teller answers silently. Read items_per_second: fights per second.
#include <benchmark/benchmark.h>

#include "support/fight_bot.h"

namespace {

void CompleteFights(benchmark::State& st) {
    zar::testing::FightBot bot(ZAR_WORLD_DIR, 42);
    if (!bot.ready) {
        st.SkipWithError("the shipped world is missing (build the world target)");
        return;
    }
    int64_t fights = 0;
    for (auto _ : st) {
        bot.NewParty();
        benchmark::DoNotOptimize(bot.Fight());
        ++fights;
    }
    st.SetItemsProcessed(fights);
    st.counters["messages_per_fight"] =
        static_cast<double>(bot.teller.told) / static_cast<double>(std::max<int64_t>(fights, 1));
}
BENCHMARK(CompleteFights);

}  // namespace
