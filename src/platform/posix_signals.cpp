// Requests to stop (SIGINT, SIGTERM, SIGHUP) are only noted, so that the
// run finishes the entry at hand and its report; at the end the process
// ends as the signal would have ended it.

#include <signal.h>
#include <unistd.h>

#include "platform/platform_posix.h"

namespace {

// The first request to stop that arrived, 0 while none has.
volatile sig_atomic_t stopSignal = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
bool caught[3] = {};  // which of kStopSignals have the handler

void NoteStopRequest(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}

void NoteStopRequests(bool restart) {
  struct sigaction note = {};
  note.sa_handler = NoteStopRequest;
  sigemptyset(&note.sa_mask);
  note.sa_flags = restart ? SA_RESTART : 0;
  for (int i = 0; i < 3; ++i) {
    if (caught[i]) sigaction(kStopSignals[i], &note, nullptr);
  }
}

}  // namespace

void CatchStopSignals() {
  signal(SIGPIPE, SIG_IGN);  // a write to a closed pipe only fails
  for (int i = 0; i < 3; ++i) {
    // A signal ignored from the start stays ignored, as nohup and a
    // background job expect.
    struct sigaction before;
    caught[i] = sigaction(kStopSignals[i], nullptr, &before) == 0 && before.sa_handler != SIG_IGN;
  }
  NoteStopRequests(true);  // a write or a rename under way goes on
}

void InterruptWaitsOnStop(bool interrupt) { NoteStopRequests(!interrupt); }

bool StopSignalNoted() { return stopSignal != 0; }

void EndByNotedStopSignal() {
  int stop = stopSignal;
  if (stop == 0) return;
  signal(stop, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, stop);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(stop);
  _exit(128 + stop);  // not reached: the default action ends the process
}
