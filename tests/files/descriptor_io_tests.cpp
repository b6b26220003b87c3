#include "files/descriptor_io.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace motifs {
namespace {

constexpr int Signals = 10; // sent while a call waits
std::atomic<int> g_signals{0};

extern "C" void count_signal(int) {
    g_signals.fetch_add(1);
}

// A pipe whose ends close with the object.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int ends[2] = {-1, -1};
};

// Whether thread `thread` of this process sleeps in a call, as /proc tells: the test's own
// thread does so only in the read or write under test, or in the join once it has returned.
bool sleeping_in_a_call(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name_end = line.rfind(')'); // the state follows the name
    return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

// While a read or write waits on a pipe, signals land on the waiting thread, with a handler
// installed without SA_RESTART so that each one cuts the call short; then `then` runs. Each
// signal is sent once the thread waits in the call again and handled before the next: one
// still pending when the next comes would merge with it.
void signals_then(pthread_t waiting, pid_t waiting_id, const std::function<void()>& then) {
    for (int i = 0; i < Signals; ++i) {
        // A call that never waits (a loop on EAGAIN) is a fault; the signal then comes anyway.
        bool waits = false;
        for (int tries = 0; tries < 10000 && !(waits = sleeping_in_a_call(waiting_id)); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(waits) << "signal " << i << ": the call never waited";
        const int handled = g_signals.load();
        pthread_kill(waiting, SIGUSR1);
        while (g_signals.load() == handled) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    then();
}

class InterruptedByASignal : public ::testing::Test {
protected:
    void SetUp() override {
        struct sigaction action {};
        action.sa_handler = count_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the call itself sees EINTR
        ASSERT_EQ(::sigaction(SIGUSR1, &action, &m_previous), 0);
        g_signals = 0;
    }
    void TearDown() override { ::sigaction(SIGUSR1, &m_previous, nullptr); }

    struct sigaction m_previous {};
};

TEST_F(InterruptedByASignal, PipeReadStillGetsTheData) {
    for (const bool non_blocking : {false, true}) {
        SCOPED_TRACE(non_blocking ? "non-blocking" : "blocking");
        Pipe pipe;
        if (non_blocking) {
            ASSERT_EQ(::fcntl(pipe.ends[0], F_SETFL, O_NONBLOCK), 0);
        }
        g_signals = 0;
        std::thread writer(signals_then, pthread_self(), ::gettid(),
                           [&] { EXPECT_EQ(::write(pipe.ends[1], "data", 4), 4); });
        char buffer[16] = {};
        const ssize_t got = read_waiting(pipe.ends[0], buffer, sizeof buffer);
        const int error = errno;
        writer.join();
        EXPECT_EQ(got, 4) << std::strerror(error);
        EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "data");
        // Each signal was handled alone, while the read waited: every one cut it short.
        EXPECT_EQ(g_signals.load(), Signals);
    }
}

TEST_F(InterruptedByASignal, PipeWriteStillWritesEverything) {
    Pipe pipe;
    // More than the pipe holds, so that the write waits for the reader.
    const std::string bytes(1 << 20, 'x');
    std::string read_back;
    std::thread reader(signals_then, pthread_self(), ::gettid(), [&] {
        char block[65536];
        ssize_t got = 0;
        while (read_back.size() < bytes.size() &&
               (got = ::read(pipe.ends[0], block, sizeof block)) > 0) {
            read_back.append(block, static_cast<std::size_t>(got));
        }
    });
    EXPECT_TRUE(write_all_waiting(pipe.ends[1], bytes)) << std::strerror(errno);
    // A write given up early must not leave the reader waiting for the rest.
    ::close(std::exchange(pipe.ends[1], -1));
    reader.join();
    EXPECT_EQ(read_back.size(), bytes.size());
    EXPECT_TRUE(read_back == bytes);
}

} // namespace
} // namespace motifs
