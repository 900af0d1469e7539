#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/band_runner.h"
#include "platform/bands.h"

namespace quintaro {
namespace {

// Every row of the picture belongs to exactly one band.
void ExpectCoversEachRowOnce(int height, RowRange (*split)(int, int)) {
  std::vector<int> hits(height, 0);
  for (int q = 1; q <= kStageBands; ++q) {
    const RowRange r = split(height, q);
    for (int y = r.begin; y < r.end; ++y) ++hits[y];
  }
  for (int y = 0; y < height; ++y) EXPECT_EQ(hits[y], 1) << "height " << height << " row " << y;
}

struct SplitCase {
  int height;
  std::vector<RowRange> stage;  // bands 1..8
  std::vector<RowRange> merge;
};

TEST(Bands, SplitTable) {
  const std::vector<SplitCase> cases = {
      {1, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1}},
       {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {5, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 5}},
       {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 5}}},
      {7, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 7}},
       {{0, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 7}}},
      {8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}},
       {{0, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 8}}},
      {20, {{0, 2}, {2, 4}, {4, 6}, {6, 8}, {8, 10}, {10, 12}, {12, 14}, {14, 20}},
       {{0, 3}, {3, 5}, {5, 7}, {7, 9}, {9, 11}, {11, 13}, {13, 15}, {15, 20}}},
      {801,
       {{0, 100}, {100, 200}, {200, 300}, {300, 400}, {400, 500}, {500, 600}, {600, 700}, {700, 801}},
       {{0, 101}, {101, 201}, {201, 301}, {301, 401}, {401, 501}, {501, 601}, {601, 701}, {701, 801}}},
  };
  for (const SplitCase& c : cases) {
    for (int q = 1; q <= kStageBands; ++q) {
      const RowRange s = StageBandRows(c.height, q);
      const RowRange m = MergeBandRows(c.height, q);
      EXPECT_EQ(s.Count(), c.stage[q - 1].Count()) << "stage h=" << c.height << " q=" << q;
      if (!c.stage[q - 1].Empty()) {
        EXPECT_EQ(s, c.stage[q - 1]) << "stage h=" << c.height << " q=" << q;
      }
      EXPECT_EQ(m.Count(), c.merge[q - 1].Count()) << "merge h=" << c.height << " q=" << q;
      if (!c.merge[q - 1].Empty()) {
        EXPECT_EQ(m, c.merge[q - 1]) << "merge h=" << c.height << " q=" << q;
      }
    }
    ExpectCoversEachRowOnce(c.height, StageBandRows);
    ExpectCoversEachRowOnce(c.height, MergeBandRows);
  }
  EXPECT_EQ(StageBandRows(20, 0), (RowRange{0, 20}));
  EXPECT_TRUE(StageBandRows(0, 8).Empty());
  EXPECT_TRUE(MergeBandRows(0, 1).Empty());
}

TEST(Bands, EvenSplitCoversEveryRowOnceWithSizesOneApart) {
  for (int height : {1, 5, 7, 8, 20, 801}) {
    for (int count : {1, 3, 8, 16}) {
      int next = 0;
      for (int band = 0; band < count; ++band) {
        const RowRange r = EvenBandRows(height, count, band);
        EXPECT_EQ(r.begin, next) << height << "/" << count << " band " << band;
        EXPECT_TRUE(r.Count() == height / count || r.Count() == height / count + 1);
        next = r.end;
      }
      EXPECT_EQ(next, height) << height << "/" << count;
    }
  }
  EXPECT_TRUE(EvenBandRows(10, 4, 4).Empty());
}

TEST(BandRunner, RunsEveryBandOnceAndWaits) {
  std::vector<std::atomic<int>> runs(8);
  RunBands(8, [&](int band) { runs[band]++; });
  for (auto& r : runs) EXPECT_EQ(r.load(), 1);

  std::vector<int> rows(13, 0);
  RunStageBands(13, [&](RowRange r) {
    for (int y = r.begin; y < r.end; ++y) rows[y]++;
  });
  for (int v : rows) EXPECT_EQ(v, 1);
}

// Bands that wait for each other only finish when each has a thread of its own, also
// when the runner keeps threads from earlier runs and when runs are nested.
TEST(BandRunner, EveryBandHasItsOwnThreadAlsoWhenNestedAndRepeated) {
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> arrived{0};
    std::atomic<int> inner{0};
    RunBands(4, [&](int) {
      RunBands(3, [&](int) { inner++; });
      arrived++;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (arrived.load() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    });
    ASSERT_EQ(arrived.load(), 4) << "round " << round;
    ASSERT_EQ(inner.load(), 12) << "round " << round;
  }
}

TEST(BandRunner, FailureIsRethrownAfterAllBandsFinished) {
  std::atomic<int> finished{0};
  EXPECT_THROW(RunBands(8,
                        [&](int band) {
                          if (band == 3) throw std::runtime_error("band 3 failed");
                          finished++;
                        }),
               std::runtime_error);
  EXPECT_EQ(finished.load(), 7);
  EXPECT_THROW(JoinAll({[] {}, [] { throw std::logic_error("x"); }}), std::logic_error);
}

// The processor count follows the affinity a thread runs under (taskset, a container's
// cpuset), not the machine's count.
TEST(BandRunner, ProcessorCountFollowsTheAffinity) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(LogicalProcessorCount(), CPU_COUNT(&all));
  std::vector<int> allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu)
    if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
  for (std::size_t n = 1; n <= allowed.size(); ++n) {
    int counted = 0;
    std::thread restricted([&] {
      cpu_set_t some;
      CPU_ZERO(&some);
      for (std::size_t i = 0; i < n; ++i) CPU_SET(allowed[i], &some);
      if (sched_setaffinity(0, sizeof some, &some) == 0) counted = LogicalProcessorCount();
    });
    restricted.join();
    EXPECT_EQ(counted, static_cast<int>(n));
  }
}

// A split copy writes exactly what memcpy writes: sizes around the split threshold and the
// block size, uneven tails, and the same copy from inside a band (where it stays on one thread).
TEST(BandRunner, CopyBytesMatchesMemcpyAtEverySize) {
  const std::size_t sizes[] = {0, 1, 65535, 65537, (std::size_t{8} << 20) - 1, std::size_t{8} << 20,
                               (std::size_t{9} << 20) + 12345};
  std::vector<std::uint8_t> source(sizes[std::size(sizes) - 1] + 64);
  for (std::size_t i = 0; i < source.size(); ++i)
    source[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  for (const std::size_t n : sizes) {
    SCOPED_TRACE(n);
    std::vector<std::uint8_t> split(n + 64, 0xEE), banded(n + 64, 0xEE), expected(n + 64, 0xEE);
    std::memcpy(expected.data(), source.data() + 3, n);
    EXPECT_FALSE(RunningInBand());
    CopyBytes(split.data(), source.data() + 3, n);
    EXPECT_EQ(split, expected);
    RunBands(2, [&](int band) {
      EXPECT_TRUE(RunningInBand());
      if (band == 1) CopyBytes(banded.data(), source.data() + 3, n);
    });
    EXPECT_EQ(banded, expected);
  }
}

// Every item once, over chunk sizes that divide the count, do not, and exceed it, with and
// without helpers and inside a band (where the run is inline).
TEST(BandRunner, RunChunksDoesEveryItemOnce) {
  struct TCase {
    int count, chunk, helpers;
  };
  for (const TCase& c : {TCase{0, 4, 3}, TCase{1, 1, 7}, TCase{100, 7, 7}, TCase{1000, 1, 3}, TCase{64, 8, 0},
                         TCase{10, 100, 7}, TCase{257, 0, 7}}) {
    std::vector<std::atomic<int>> seen(c.count);
    RunChunks(c.count, c.chunk, c.helpers, [&](int begin, int end) {
      ASSERT_LT(begin, end);
      for (int i = begin; i < end; ++i) seen[i].fetch_add(1);
    });
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(seen[i].load(), 1) << c.count << " " << c.chunk << " item " << i;
  }
  std::atomic<int> inline_runs{0};
  RunBands(2, [&](int) {
    RunChunks(50, 5, 7, [&](int begin, int end) {
      EXPECT_EQ(begin, 0);
      EXPECT_EQ(end, 50);
      inline_runs.fetch_add(1);
    });
  });
  EXPECT_EQ(inline_runs.load(), 2);
}

// A failing chunk is rethrown once every chunk has ended; the others still run.
TEST(BandRunner, RunChunksRethrowsAfterEveryChunkEnded) {
  std::atomic<int> done{0};
  EXPECT_THROW(RunChunks(40, 1, 7,
                         [&](int begin, int) {
                           if (begin == 3) throw std::runtime_error("chunk");
                           std::this_thread::sleep_for(std::chrono::microseconds(200));
                           done.fetch_add(1);
                         }),
               std::runtime_error);
  EXPECT_EQ(done.load(), 39);
}

// Every aside runs on a thread other than the caller's, at the same time as the caller's
// work; main's failure wins over the asides', and the first aside's over the later ones.
TEST(BandRunner, RunBesideRunsEachAsideOnAWorkerOfItsOwnAndRethrowsInOrder) {
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<int> started{0};
  std::vector<std::thread::id> ran(3);
  std::vector<std::function<void()>> asides;
  for (int i = 0; i < 3; ++i)
    asides.emplace_back([&, i] {
      ran[i] = std::this_thread::get_id();
      ++started;
      // All three wait for each other: one worker taking them in turn would never get here.
      while (started.load() < 3) std::this_thread::yield();
    });
  bool mainRan = false;
  RunBeside(asides, [&] { mainRan = true; });
  EXPECT_TRUE(mainRan);
  for (const std::thread::id& id : ran) EXPECT_NE(id, caller);
  EXPECT_NE(ran[0], ran[1]);
  EXPECT_NE(ran[1], ran[2]);

  const std::vector<std::function<void()>> failing{[] {}, [] { throw std::logic_error("first"); },
                                                   [] { throw std::range_error("second"); }};
  EXPECT_THROW(RunBeside(failing, [] {}), std::logic_error);
  EXPECT_THROW(RunBeside(failing, [] { throw std::runtime_error("main"); }), std::runtime_error);
}

}  // namespace
}  // namespace quintaro
