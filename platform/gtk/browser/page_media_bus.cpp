#include "platform/gtk/browser/page_media_bus.h"

#include <gio/gunixinputstream.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace platform::gtk {
namespace {

// Anyone of the program's processes may own any name and talk to anyone: the bus serves the
// program alone, through a socket only its user can reach. Its limits are those of the desktop's
// session bus (Debian's session.conf): the engine opens a connection for each media session, and
// the daemon's built-in limits (256 connections per user, 32 MiB per message) would refuse pages
// that the desktop's bus serves.
std::string BusConfiguration(const std::string& folder) {
  GCharPtr address(g_dbus_address_escape_value(folder.c_str()));
  GCharPtr listen(g_markup_escape_text(address.get(), -1));
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:dir=" + std::string(listen.get()) + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <limit name=\"max_incoming_bytes\">1000000000</limit>\n"
         "  <limit name=\"max_incoming_unix_fds\">250000000</limit>\n"
         "  <limit name=\"max_outgoing_bytes\">1000000000</limit>\n"
         "  <limit name=\"max_outgoing_unix_fds\">250000000</limit>\n"
         "  <limit name=\"max_message_size\">1000000000</limit>\n"
         "  <limit name=\"service_start_timeout\">120000</limit>\n"
         "  <limit name=\"auth_timeout\">240000</limit>\n"
         "  <limit name=\"pending_fd_timeout\">150000</limit>\n"
         "  <limit name=\"max_completed_connections\">100000</limit>\n"
         "  <limit name=\"max_incomplete_connections\">10000</limit>\n"
         "  <limit name=\"max_connections_per_user\">100000</limit>\n"
         "  <limit name=\"max_pending_service_starts\">10000</limit>\n"
         "  <limit name=\"max_names_per_connection\">50000</limit>\n"
         "  <limit name=\"max_match_rules_per_connection\">50000</limit>\n"
         "  <limit name=\"max_replies_per_connection\">50000</limit>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// The daemon goes with the program, however the program ends.
void EndWithTheProgram(gpointer) { prctl(PR_SET_PDEATHSIG, SIGTERM); }

// The daemon's address, the first line it prints once it listens; nothing when it does not
// within the time limit (a daemon that hangs must not hold the program's start).
std::string ReadAddress(GInputStream* stream) {
  constexpr auto kTimeLimit = std::chrono::seconds(10);
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  const int descriptor = g_unix_input_stream_get_fd(G_UNIX_INPUT_STREAM(stream));
  std::string line;
  char c = 0;
  while (line.size() < 4096) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{descriptor, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return "";
    if (read(descriptor, &c, 1) != 1) return "";
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

constexpr char kFolderName[] = "quelvo-player-bus-XXXXXX";
// The daemon names its socket in the folder "dbus-" and ten characters; the bus library takes
// socket paths of at most 99 bytes.
constexpr std::size_t kSocketNameLength = 15;
constexpr std::size_t kLongestSocketPath = 99;

// A folder of the user's own for the bus's socket: in the runtime folder where that is a folder
// the user may write in and the socket's path fits, else in the temporary folder. Never an
// exception: a runtime folder that cannot even be looked at is passed over.
std::string FolderBase() {
  const char* runtime = g_get_user_runtime_dir();
  std::error_code error;
  if (runtime != nullptr && *runtime != '\0' &&
      std::strlen(runtime) + 1 + std::strlen(kFolderName) + 1 + kSocketNameLength <= kLongestSocketPath &&
      std::filesystem::is_directory(runtime, error) && access(runtime, W_OK | X_OK) == 0)
    return runtime;
  return g_get_tmp_dir();
}

}  // namespace

std::unique_ptr<PageMediaBus> PageMediaBus::Start() {
  const char* address = g_getenv(kSessionBusVariable);
  if (address == nullptr || *address == '\0') return nullptr;
  // The program's own connection to the desktop's bus is made now, before the variable changes.
  GObjectPtr<GDBusConnection> desktopBus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!desktopBus) return nullptr;

  std::unique_ptr<PageMediaBus> bus(new PageMediaBus());
  bus->desktopBus_ = std::move(desktopBus);
  bus->desktopAddress_ = address;
  // The socket's folder is the user's own.
  GCharPtr folder(g_build_filename(FolderBase().c_str(), kFolderName, nullptr));
  if (g_mkdtemp_full(folder.get(), 0700) == nullptr) return nullptr;
  bus->folder_ = folder.get();
  const std::string configuration = bus->folder_ + "/bus.conf";
  if (!g_file_set_contents(configuration.c_str(), BusConfiguration(bus->folder_).c_str(), -1, nullptr)) return nullptr;

  GObjectPtr<GSubprocessLauncher> launcher(
      g_subprocess_launcher_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE)));
  g_subprocess_launcher_set_child_setup(launcher.get(), EndWithTheProgram, nullptr, nullptr);
  const std::string configurationOption = "--config-file=" + configuration;
  bus->daemon_ = AdoptObject(g_subprocess_launcher_spawn(launcher.get(), nullptr, "dbus-daemon", "--nofork", "--nopidfile",
                                                         "--print-address", configurationOption.c_str(), nullptr));
  if (!bus->daemon_) return nullptr;
  const std::string pageAddress = ReadAddress(g_subprocess_get_stdout_pipe(bus->daemon_.get()));
  if (pageAddress.empty()) return nullptr;
  bus->connection_ = AdoptObject(g_dbus_connection_new_for_address_sync(
      pageAddress.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr));
  if (!bus->connection_) return nullptr;
  g_dbus_connection_set_exit_on_close(bus->connection_.get(), FALSE);

  g_setenv(kDesktopBusVariable, bus->desktopAddress_.c_str(), TRUE);
  g_setenv(kSessionBusVariable, pageAddress.c_str(), TRUE);
  return bus;
}

PageMediaBus::~PageMediaBus() {
  if (g_strcmp0(g_getenv(kDesktopBusVariable), desktopAddress_.c_str()) == 0) {
    g_setenv(kSessionBusVariable, desktopAddress_.c_str(), TRUE);
    g_unsetenv(kDesktopBusVariable);
  }
  if (connection_) g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
  if (daemon_) {
    g_subprocess_send_signal(daemon_.get(), SIGTERM);
    g_subprocess_wait(daemon_.get(), nullptr, nullptr);
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

}  // namespace platform::gtk
