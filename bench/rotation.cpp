// Runs programs in rotation, each round every program once, and prints each one's median wall
// time: a machine that slows down or speeds up during the run affects all of them alike. Each
// round takes them in a new order (the same every run), so that none always follows the same
// neighbour: a program run after a heavy one finds the caches cold. A ratio asked for is the
// median of its rounds' ratios, each taken within one round: the pairs share the machine's state.
//
//   rotation ROUNDS [--ratio NAME/NAME]... NAME PROGRAM [ARG...] -- NAME PROGRAM [ARG...] -- ...
//
// Prints "NAME MEDIAN" for each program, then "NAME/NAME RATIO" for each ratio.
//
// Output goes to /dev/null, input comes from it; no shell stands between.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Contender {
    std::string name;
    std::vector<char *> argv;
    std::vector<double> microseconds;
};

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// The wall time of one run, or a negative number when it did not exit with 0.
double TimeOneRun(Contender &c, const posix_spawn_file_actions_t &actions) {
    double start = Now();
    pid_t pid;
    if (posix_spawn(&pid, c.argv[0], &actions, nullptr, c.argv.data(), environ) != 0) return -1;
    int status;
    if (waitpid(pid, &status, 0) != pid) return -1;
    double elapsed = Now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const Contender *Find(const std::vector<Contender> &contenders, const std::string &name) {
    for (const Contender &c : contenders)
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: rotation ROUNDS NAME PROGRAM [ARG...] [-- NAME PROGRAM ...]\n");
        return 2;
    }
    int rounds = atoi(argv[1]);
    std::vector<std::string> ratios;
    int first = 2;
    for (; first + 1 < argc && strcmp(argv[first], "--ratio") == 0; first += 2)
        ratios.push_back(argv[first + 1]);
    std::vector<Contender> contenders;
    for (int i = first; i < argc; i++) {
        if (contenders.empty() || strcmp(argv[i], "--") == 0) {
            if (strcmp(argv[i], "--") == 0) i++;
            if (i >= argc) break;
            contenders.push_back({argv[i], {}, {}});
            continue;
        }
        contenders.back().argv.push_back(argv[i]);
    }
    for (Contender &c : contenders)
        c.argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    std::vector<Contender *> order;
    for (Contender &c : contenders)
        order.push_back(&c);
    std::mt19937 shuffler(1);
    for (int round = 0; round < rounds; round++) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (Contender *contender : order) {
            Contender &c = *contender;
            double elapsed = TimeOneRun(c, actions);
            if (elapsed < 0) {
                fprintf(stderr, "%s failed\n", c.name.c_str());
                return 1;
            }
            // The first rounds warm the caches; they are not counted.
            if (round >= rounds / 10) c.microseconds.push_back(elapsed);
        }
    }
    for (const Contender &c : contenders)
        printf("%s %.1f\n", c.name.c_str(), Median(c.microseconds));
    for (const std::string &ratio : ratios) {
        size_t slash = ratio.find('/');
        const Contender *over = Find(contenders, ratio.substr(0, slash));
        const Contender *under =
            slash == std::string::npos ? nullptr : Find(contenders, ratio.substr(slash + 1));
        if (over == nullptr || under == nullptr) {
            fprintf(stderr, "no such ratio: %s\n", ratio.c_str());
            return 2;
        }
        std::vector<double> byRound;
        for (size_t i = 0; i < over->microseconds.size(); i++)
            byRound.push_back(over->microseconds[i] / under->microseconds[i]);
        printf("%s %.3f\n", ratio.c_str(), Median(byRound));
    }
    return 0;
}
