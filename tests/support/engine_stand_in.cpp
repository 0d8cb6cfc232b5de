// Stands in for one of the browser engine's processes in the tests of the program's end. It runs
// until it is killed, for a minute at most, under the name it was copied to.
//   quelvo_engine_stand_in [--writes-into FOLDER] [--first-thread-ends]
// --writes-into: writes into FOLDER without pause, as the engine's network process writes into
//   the profile: a folder and a small file in it, made again whenever they have gone.
// --first-thread-ends: the work goes on in a second thread while the first one ends, as it does
//   for a moment in a process that ends; the system then lists the process as a zombie.

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

void WriteInto(const std::string& folder) {
  ::mkdir(folder.c_str(), 0700);
  const std::string storage = folder + "/CacheStorage";
  ::mkdir(storage.c_str(), 0700);
  const int file = ::open((storage + "/salt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return;
  const char salt[] = "0123456789abcdef";
  [[maybe_unused]] const auto written = ::write(file, salt, sizeof salt - 1);
  ::close(file);
}

void Work(const std::string& folder) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < end) {
    if (!folder.empty()) WriteInto(folder);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  bool firstThreadEnds = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--writes-into" && i + 1 < argc)
      folder = argv[++i];
    else if (option == "--first-thread-ends")
      firstThreadEnds = true;
    else
      return 2;
  }
  if (!firstThreadEnds) Work(folder);
  std::thread(Work, folder).detach();
  pthread_exit(nullptr);
}
