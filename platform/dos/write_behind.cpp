// A file's blocks written by a thread of its own, one block at a time.
#include "platform/dos/write_behind.h"

#include <fcntl.h>
#include <signal.h>

#include <system_error>
#include <utility>

namespace lf::platform {

void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t size) {
#if defined(SYNC_FILE_RANGE_WRITE) && !defined(__EMSCRIPTEN__)
  ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size),
                    SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)size;
#endif
}

bool StartThread(std::thread& thread, std::function<void()> work) {
#ifdef __EMSCRIPTEN__
  (void)thread;
  (void)work;
  return false;
#else
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    thread = std::thread(std::move(work));
  } catch (const std::system_error&) {
    // Out of threads: the caller does the work without one.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread.joinable();
#endif
}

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

bool WriteBehind::Hand(Writer write, std::unique_ptr<char[]>& block, std::size_t capacity,
                       std::size_t size) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return size_ == 0; });
  if (failed_) return false;
  if (!thread_.joinable() && !StartThread(thread_, [this] { Run(); })) {
    // No thread to be had: the block is written here and now.
    failed_ = !write(block.get(), size);
    return !failed_;
  }
  if (spare_ == nullptr || capacity_ != capacity) spare_.reset(new char[capacity]);
  capacity_ = capacity;
  write_ = std::move(write);
  block_ = std::move(block);
  block = std::move(spare_);
  size_ = size;
  lock.unlock();
  changed_.notify_all();
  return true;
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
    bool written = write_(block_.get(), size_);
    lock.lock();
    failed_ = failed_ || !written;
    spare_ = std::move(block_);
    size_ = 0;
    changed_.notify_all();
  }
}

}  // namespace lf::platform
