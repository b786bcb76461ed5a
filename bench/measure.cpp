// Runs one command and measures it, for the whole-run benchmark.
//
//   quibr_bench_measure RESULT_FILE TIMEOUT_SECONDS COMMAND [ARGUMENT...]
//
// Writes "WALL_SECONDS PEAK_RSS_KIB STATUS" to RESULT_FILE: the wall time
// from just before the fork to the end of the command, the largest peak RSS
// of the command's processes, and its exit status (-1 when it ran past the
// time-out and was killed). Starting from this small process, not from the
// script, keeps the script's own memory out of the child's peak.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

pid_t child = 0;
volatile sig_atomic_t timedOut = 0;

void KillOnTimeOut(int) {
  timedOut = 1;
  kill(-child, SIGKILL);
}

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s RESULT_FILE TIMEOUT_SECONDS COMMAND [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const double start = Now();
  child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    setpgid(0, 0);  // its own group, so a time-out ends its children too
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  setpgid(child, child);
  struct sigaction action = {};
  action.sa_handler = KillOnTimeOut;
  sigaction(SIGALRM, &action, nullptr);
  alarm(static_cast<unsigned>(std::atoi(argv[2])));
  int status = 0;
  rusage usage = {};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  const double wall = Now() - start;
  std::FILE* result = std::fopen(argv[1], "w");
  if (result == nullptr) return 1;
  int exitStatus = timedOut ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::fprintf(result, "%.6f %ld %d\n", wall, usage.ru_maxrss, exitStatus);
  return std::fclose(result) == 0 ? 0 : 1;
}
