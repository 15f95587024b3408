// A file's blocks written by a thread of its own, one block at a time.
#include "platform/dos/write_behind.h"

#include <fcntl.h>
#include <signal.h>

#include <system_error>
#include <utility>

#include "platform/dos/output_files.h"

namespace lf::platform {

namespace {

// Only a hint: where the file system or the file cannot take it, the sync
// does all the work, and reports any failure, as before.
void StartWriteBack(std::FILE* file) {
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)
  ::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

}  // namespace

WriteBehind::~WriteBehind() {
  Drain();
  if (thread_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
}

bool WriteBehind::Hand(std::FILE* file, std::unique_ptr<char[]>& block, std::size_t capacity,
                       std::size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return size_ == 0; });
  if (failed_) return false;
  if (!thread_.joinable() && !StartThread()) {
    // No thread to be had: the block is written here and now.
    failed_ = !WriteBytes(file, block.get(), size);
    if (!failed_) StartWriteBack(file);
    return !failed_;
  }
  if (spare_ == nullptr || capacity_ != capacity) spare_.reset(new char[capacity]);
  capacity_ = capacity;
  file_ = file;
  block_ = std::move(block);
  block = std::move(spare_);
  size_ = size;
  lock.unlock();
  changed_.notify_all();
  return true;
}

bool WriteBehind::StartThread() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  // The signals that end the program are handled by the thread that
  // writes the outputs' names, never by this one: it starts with them
  // held, and they stay held.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // Out of threads: the blocks are written without one.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread_.joinable();
#endif
}

bool WriteBehind::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return size_ == 0; });
  return !failed_;
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return size_ > 0 || stopping_; });
    if (size_ == 0) return;
    // The caller fills its own buffer meanwhile, and waits for this one
    // only when it hands over the next.
    lock.unlock();
    bool written = WriteBytes(file_, block_.get(), size_);
    if (written) StartWriteBack(file_);
    lock.lock();
    failed_ = failed_ || !written;
    spare_ = std::move(block_);
    size_ = 0;
    changed_.notify_all();
  }
}

}  // namespace lf::platform
