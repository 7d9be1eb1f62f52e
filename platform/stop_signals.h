// Stopping a run by a signal: SIGINT (Ctrl-C), SIGTERM (systemctl stop,
// timeout(1), an orchestrator's time limit) and SIGHUP (a dropped session).
//
// The handler only records the signal and writes a byte to a pipe; the run
// looks at StopSignal() at its safe points (between files, between blocks
// of a long read or decode) and stops there with its usual cleanup, log
// line and report. A second signal ends the process at once, by that
// signal's default action.
#ifndef TEF_PLATFORM_STOP_SIGNALS_H_
#define TEF_PLATFORM_STOP_SIGNALS_H_

namespace tef::platform {

// Installs the handlers (once; later calls do nothing), except for a
// signal this process was started ignoring (nohup, a background job),
// which stays ignored. False, with the
// reason in the last error, when the pipe or a handler cannot be set up.
bool CatchStopSignals();

// The signal that asked the run to stop; 0 while none has.
int StopSignal();

// The read end of the pipe that receives a byte per stop signal, for an
// event loop to watch; -1 before CatchStopSignals.
int StopSignalFd();

// "SIGINT", "SIGTERM", "SIGHUP", or "сигнал" (UTF-8) for another.
const char* StopSignalName(int signal_number);

// For tests of the stop in one process: forgets the signal recorded, so
// that the next one stops the next run and the process lives on.
void ForgetStopSignal();

}  // namespace tef::platform

#endif  // TEF_PLATFORM_STOP_SIGNALS_H_
