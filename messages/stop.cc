/*
 * Builds a ZError with number 0 whose text names the stop signal, and polls the platform for that
 * signal so long work can throw at a safe point.
 */
#include "messages/stop.h"

#include <string>

#include "platform/cp1251.h"
#include "platform/stop_signals.h"

namespace tef {

StopError::StopError(int signal_number)
    : ZError(std::string("Работа остановлена сигналом "_w) + platform::StopSignalName(signal_number),
             0),
      signal_number_(signal_number) {}

void StopIfSignalled() {
  // A signal number of 0 means no stop has come.
  if (const int signal_number = platform::StopSignal(); signal_number != 0) {
    throw StopError(signal_number);
  }
}

}  // namespace tef
