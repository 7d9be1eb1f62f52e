// How the record-file utilities report their own failures: the failure is
// shown to the user and becomes the result true. Internal to recfile/.
#ifndef TEF_RECFILE_REC_UTILS_REPORT_H_
#define TEF_RECFILE_REC_UTILS_REPORT_H_

#include "messages/errors.h"
#include "messages/out.h"

namespace tef::rec_utils {

// Runs body; false when it returns, true when it raises ZError, which is
// shown with OutErr first (nothing is shown for the silent number 999, the
// user's own refusal). Other exceptions pass through.
template <typename Body>
bool Reported(Body&& body) {
  try {
    body();
    return false;
  } catch (const ZError& error) {
    OutErr(error);
  }
  return true;
}

}  // namespace tef::rec_utils

#endif  // TEF_RECFILE_REC_UTILS_REPORT_H_
