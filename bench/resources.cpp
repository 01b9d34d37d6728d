// The watcher's footprint: its memory after 10, 100 and 1000 passes beside
// a program that only loads the same libraries, its CPU time per pass, the
// CPU it uses while it waits, and the size of its stripped binary.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "httpserver.h"
#include "newspage.h"
#include "process.h"
#include "watcher.h"

namespace {

struct memory {
    long privatekb = -1, residentkb = -1;
};

memory memoryof(pid_t pid)
{
    memory m;
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string name;
    std::getline(rollup, name);  // the address range that the figures sum up
    long kb;
    while (rollup >> name >> kb) {
        if (name == "Private_Dirty:")
            m.privatekb = kb;
        else if (name == "Rss:")
            m.residentkb = kb;
        rollup.ignore(64, '\n');
    }
    return m;
}

// User and system CPU time so far, in clock ticks.
long ticksof(pid_t pid)
{
    std::string stat = readfile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i)
        fields >> skip;
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return utime + stime;
}

// The passes after which the watcher's memory is read.
const size_t sampled[] = {10, 100, 1000};

struct passes {
    memory at[3];
    long ticks[3] = {0, 0, 0};
};

// Runs the watcher that does not wait through 1001 passes over the page,
// reading its memory and CPU time while the fetch after each sampled pass
// waits for its answer; an empty page then ends it.
passes run(const reply &home)
{
    std::atomic<pid_t> pid{0};
    passes got;
    httpserver site(BENCHPORT, [&](size_t n) {
        for (size_t i = 0; i < std::size(sampled); ++i) {
            if (n == sampled[i]) {
                got.at[i] = memoryof(pid);
                got.ticks[i] = ticksof(pid);
            }
        }
        return n <= sampled[2] ? home : page("");
    });
    watcher busy(NOWAIT);
    pid = busy.pid();
    outcome end = busy.finish(300);
    if (end.exitstatus != 1 || got.at[2].privatekb < 0)
        throw std::runtime_error("the watcher did not make 1001 passes: " + end.err);
    return got;
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void row(const char *what, memory m)
{
    std::printf("%-34s %10ld kB %10ld kB\n", what, m.privatekb, m.residentkb);
}

}  // namespace

int main()
try {
    const reply home = page(newspage(30 * 1024));
    const long tick = sysconf(_SC_CLK_TCK);
    int missed = 0;

    // The empty program's floor.
    memory floor;
    {
        watcher empty(EMPTYPROGRAM);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        floor = memoryof(empty.pid());
        empty.stop(SIGTERM);
    }

    std::printf("%-34s %13s %13s\n", "", "Private_Dirty", "Rss");
    row("empty program, same libraries", floor);
    passes busy = run(home);
    for (size_t i = 0; i < std::size(busy.at); ++i)
        row(("watcher after " + std::to_string(sampled[i]) + " passes").c_str(), busy.at[i]);
    long growth = busy.at[2].privatekb - busy.at[0].privatekb;
    bool small = busy.at[2].privatekb < 4096, flat = growth <= 64;
    missed += !small + !flat;
    std::printf("%-34s %10ld kB   goal < 4096 kB   %s\n", "private memory after 1000 passes",
                busy.at[2].privatekb, verdict(small));
    std::printf("%-34s %+10ld kB   goal <= 64 kB    %s\n", "growth from pass 10 to 1000", growth,
                verdict(flat));
    std::printf("%-34s %+10ld kB\n", "growth from pass 100 to 1000",
                busy.at[2].privatekb - busy.at[1].privatekb);
    std::printf("%-34s %10.3f ms   (30 KB page, passes 10 to 1000)\n", "CPU time per pass",
                1000.0 * double(busy.ticks[2] - busy.ticks[0]) / double(tick) / 990.0);

    // The same again with glibc's per-thread cache of freed blocks turned
    // off: what is left of the growth is what the watcher itself holds on to.
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=0", 1);
    passes nocache = run(home);
    ::unsetenv("GLIBC_TUNABLES");
    std::printf("%-34s %+10ld kB   (%ld kB after 1000 passes)\n",
                "growth, 10 to 1000, no tcache", nocache.at[2].privatekb - nocache.at[0].privatekb,
                nocache.at[2].privatekb);

    // The watcher as users build it, during ten seconds of its wait.
    {
        httpserver site(BENCHPORT, [&](size_t) { return home; });
        watcher idle(WAITING);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        long before = ticksof(idle.pid());
        std::this_thread::sleep_for(std::chrono::seconds(10));
        long used = ticksof(idle.pid()) - before;
        idle.stop(SIGTERM);
        missed += used != 0;
        std::printf("%-34s %10ld      goal 0           %s\n", "CPU ticks in 10 s of waiting", used,
                    verdict(used == 0));
    }

    // The binary users run, stripped.
    tempdir scratch;
    std::string stripped = scratch.path() + "/newswatch";
    struct stat st {};
    if (!runtoend({"strip", "-o", stripped, SHIPPED}) || ::stat(stripped.c_str(), &st) != 0)
        throw std::runtime_error(std::string("cannot strip ") + SHIPPED);
    std::printf("%-34s %10lld bytes\n", "stripped newswatch", static_cast<long long>(st.st_size));
    return missed ? 2 : 0;
} catch (const std::exception &e) {
    std::fprintf(stderr, "resources: %s\n", e.what());
    return 1;
}
