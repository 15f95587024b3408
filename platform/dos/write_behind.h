// Blocks of a file being created written while the program goes on: a
// thread of its own hands each full block to the file and sets the disk
// writing it, so that neither the copy into the system nor the wait for the
// disk holds up the records that follow, and the sync before the file takes
// its place finds little left to do.
//
// One block is in the thread's hands at a time; handing over the next waits
// for it.  A failed write is kept and answered at the next hand-over or at
// Drain, as the failure of the write it stood for: the file is then
// abandoned as before, only a block later.  Where no thread can be had (a
// browser, or a system out of them), the blocks are written at once.
//
// The two means it rests on serve other writers too: the disk set writing
// a range, and a thread started apart from the program's signals.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace lf::platform {

// Asks the disk to start writing `size` bytes at `offset` of the file open
// on `fd` (a size of 0: from there to the end), without waiting for it.
// Only a hint: where the file system or the file cannot take it, the sync
// does all the work, and reports any failure, as before.
void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t size);

// Starts `work` on a thread of its own.  The signals that end the program
// are handled by the thread that writes the outputs' names, never by such a
// thread: it starts with them held, and they stay held.  False (nothing
// started) where no thread can be had: a browser, or a system out of them.
bool StartThread(std::thread& thread, std::function<void()> work);

class WriteBehind {
 public:
  WriteBehind() = default;
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  ~WriteBehind();

  // How a block reaches a file that will be synced, and the disk is set
  // writing it: true when all of it was written.
  using Writer = std::function<bool(const char* data, std::size_t size)>;

  // Has `write` write `size` bytes of `block` behind the caller's back,
  // and gives the caller in `block` a buffer of the same capacity for what
  // follows.  False when an earlier block failed (nothing more is written
  // then).
  bool Hand(Writer write, std::unique_ptr<char[]>& block, std::size_t capacity, std::size_t size);
  // Waits for every block handed over; true when all were written.  The
  // file is the caller's again afterwards.
  bool Drain();

 private:
  void Run();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  Writer write_;
  std::unique_ptr<char[]> block_;  // in the thread's hands while size_ > 0
  std::unique_ptr<char[]> spare_;  // the buffer handed back next
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  bool failed_ = false;
  bool stopping_ = false;
};

}  // namespace lf::platform
