// WriteBehind: a sink that hands its writes to a thread of its own, so the
// caller (a decoder, a copy) goes on while the bytes reach the file.
//
// Writes reach the underlying sink whole and in order. Up to `depth` writes
// are held at once; a Write beyond that waits for the thread. The first
// failure of the underlying sink stops all further writing and is raised on
// the caller's thread: by the next Write, and by Finish. Write and Finish
// are called from one thread.
#ifndef TEF_CODEC_WRITE_BEHIND_H_
#define TEF_CODEC_WRITE_BEHIND_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "codec/byte_stream.h"

namespace tef {

class WriteBehind : public ByteSink {
 public:
  // sink must outlive this object and is used only by its thread until
  // Finish returns or this object is destroyed.
  WriteBehind(ByteSink& sink, std::size_t depth);
  // Waits for the write under way; writes still held are dropped.
  ~WriteBehind() override;
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Copies the n bytes; raises the underlying sink's failure once one has
  // happened.
  void Write(const char* buf, std::size_t n) override;
  // Returns once every write has reached the sink, and ends the thread;
  // raises the sink's first failure. No Write may follow.
  void Finish();

 private:
  void Run();
  void Stop(bool drop_held);
  void RaiseFailure();

  ByteSink& sink_;
  const std::size_t depth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<char>> held_;   // front: the next to write
  std::vector<std::vector<char>> spare_;  // written blocks, reused
  bool writing_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: started once the rest is ready
};

}  // namespace tef

#endif  // TEF_CODEC_WRITE_BEHIND_H_
