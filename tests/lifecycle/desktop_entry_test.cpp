// The launcher's text as the desktop reads it: for folders with awkward names, GIO's own
// reading of the entry starts exactly the program in that folder, in that folder, with no
// argument and nothing else run; desktop-file-validate accepts the entry.

#include "app/lifecycle/desktop_entry.h"
#include "temporary_folder.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These deleters cover GLib's separate ways of giving memory back: a key file reference, a GObject
// reference and g_malloc memory. unique_ptr skips its deleter for null, so a GLib call that
// returned null needs no check before its owner goes away.
struct KeyFileUnref {
  void operator()(GKeyFile* keys) const { g_key_file_unref(keys); }
};
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct Free {
  void operator()(gpointer memory) const { g_free(memory); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileUnref>;
using GText = std::unique_ptr<char, Free>;

// A file that cannot be opened reads as empty text, not as an error, so the launch test asserts
// that the record exists before it reads it.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// desktop-file-validate's verdict: empty when it accepts the file, its complaints otherwise.
std::string Validate(const fs::path& entry) {
  const char* argv[] = {"desktop-file-validate", entry.c_str(), nullptr};
  char* out = nullptr;
  char* err = nullptr;
  int status = 0;
  GError* error = nullptr;
  // G_SPAWN_SEARCH_PATH looks the tool up in PATH. When it cannot be started, the text returned is
  // not empty, so a machine without the tool fails the test instead of passing it.
  if (!g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err,
                    &status, &error)) {
    std::string message = error->message;
    g_error_free(error);
    return "desktop-file-validate did not run: " + message;
  }
  // The owners free both buffers on return; out and err stay readable until then.
  const GText outOwner(out), errOwner(err);
  // Acceptance takes a zero exit status and nothing on standard output, so a warning printed by a
  // run that still exits with zero is returned as a complaint.
  return (g_spawn_check_wait_status(status, nullptr) && std::string(out).empty()) ? "" : std::string(out) + err;
}

struct FolderCase {
  const char* name;
  const char* folder;
};
// GoogleTest finds PrintTo by argument-dependent lookup and shows the case by its name; without it
// the struct would be printed as raw bytes.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class DesktopEntryOfAFolder : public testing::TestWithParam<FolderCase> {};

// The same text is checked in layers: the validator, the key file's escapes, the percent signs of
// Exec, the shell's quoting, and last a real start through GIO. A failure in an early layer thus
// shows which encoding step went wrong.
TEST_P(DesktopEntryOfAFolder, StartsExactlyThatProgramThere) {
  const TemporaryFolder root("quelvo-entry-");
  const fs::path folder = root.Path() / GetParam().folder;
  fs::create_directories(folder);
  // The "program": records how it was started.
  const fs::path program = folder / "quelvo-player";
  const fs::path record = root.Path() / "started";
  // The script takes the record's path from the environment, because its argument count must stay
  // zero. It writes to a ".part" file and renames it, so the polling below cannot meet a
  // half-written record. The unnamed stream closes at the end of the statement, before anything
  // runs the script.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$0\" \"$#\" \"$(pwd -P)\" > \"$QUELVO_TEST_RECORD.part\"\n"
                            "mv \"$QUELVO_TEST_RECORD.part\" \"$QUELVO_TEST_RECORD\"\n";
  fs::permissions(program, fs::perms::owner_all);

  const auto text = DesktopEntryText(program.string());
  ASSERT_TRUE(text.has_value());
  const fs::path entry = root.Path() / "Quelvo Player.desktop";
  std::ofstream(entry) << *text;
  EXPECT_EQ(Validate(entry), "") << *text;

  // The values as a key file reader gets them.
  const KeyFilePtr keys(g_key_file_new());
  ASSERT_TRUE(g_key_file_load_from_data(keys.get(), text->c_str(), text->size(), G_KEY_FILE_NONE, nullptr)) << *text;
  // g_key_file_get_string undoes the key file's own escapes, such as a doubled backslash or "\s"
  // for a blank. On an error the lambda records a failure and returns an empty string, so the
  // remaining keys are still checked.
  const auto value = [&](const char* key) {
    GError* error = nullptr;
    const GText got(g_key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP, key, &error));
    if (error != nullptr) {
      ADD_FAILURE() << key << ": " << error->message << "\n" << *text;
      g_error_free(error);
      return std::string();
    }
    return std::string(got.get());
  };
  EXPECT_EQ(value("Type"), "Application");
  EXPECT_EQ(value("Name"), "Quelvo Player");
  EXPECT_EQ(value("Path"), folder.string());
  EXPECT_EQ(value("Icon"), (folder / "quelvo-player.png").string());
  EXPECT_EQ(value("Terminal"), "false");

  // The command line as the format reads Exec: "%%" is a literal "%", then the shell's quoting.
  std::string command;
  const std::string exec = value("Exec");
  for (std::size_t i = 0; i < exec.size(); ++i) {
    // One percent sign of a pair is kept and the other skipped: "%%f" in Exec becomes "%f" in the
    // command, which is how a folder named "%f" has to come out.
    command += exec[i];
    if (exec[i] == '%') {
      // The bound is tested first, so a lone "%" as the last character fails here instead of being
      // read past.
      ASSERT_TRUE(i + 1 < exec.size() && exec[i + 1] == '%') << "a field code in Exec: " << exec;
      ++i;
    }
  }
  int argc = 0;
  char** argv = nullptr;
  // This splits and unquotes as a shell would but expands nothing, so "$HOME" or a backquoted
  // command must come out as the plain characters of the folder's name.
  ASSERT_TRUE(g_shell_parse_argv(command.c_str(), &argc, &argv, nullptr)) << command;
  // The strings are copied into the vector, so argv can be freed before the comparison.
  const std::vector<std::string> arguments(argv, argv + argc);
  g_strfreev(argv);
  EXPECT_THAT(arguments, testing::ElementsAre(program.string()));

  // Started the way a GNOME desktop starts it. GIO checks that the program exists before it
  // reads the field codes, so it finds no program under a name with "%".
  if (program.string().find('%') != std::string::npos) return;
  const std::unique_ptr<GDesktopAppInfo, ObjectUnref> app(g_desktop_app_info_new_from_filename(entry.c_str()));
  ASSERT_NE(app, nullptr) << "GIO refuses the entry:\n" << *text;
  // Set in the test's own environment, which the launched program inherits.
  setenv("QUELVO_TEST_RECORD", record.c_str(), 1);
  GError* error = nullptr;
  ASSERT_TRUE(g_app_info_launch(G_APP_INFO(app.get()), nullptr, nullptr, &error)) << error->message;
  // The launch returns without waiting for the program to finish, so the record is polled for
  // every 10 ms, for at most 10 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(record)) << "the program did not start";
  EXPECT_EQ(ReadFile(record), program.string() + "\n0\n" + folder.string() + "\n");

  // Nothing a command substitution in a name could have made.
  EXPECT_FALSE(fs::exists(folder / "ejecutado"));
  // The commands in the names create a relative file, which lands in the working folder of
  // whatever ran them; hence the look in both places.
  EXPECT_FALSE(fs::exists(root.Path() / "ejecutado"));
}

// The last two names differ only in the percent sign: the first goes on to GIO's real start, while
// the second stops after the parsing.
INSTANTIATE_TEST_SUITE_P(
    Folders, DesktopEntryOfAFolder,
    testing::Values(FolderCase{"Plain", "programas/quelvo"}, FolderCase{"Blanks", "Quelvo Player  (copia)"},
                    FolderCase{"Accented", "Programas de José Muñoz/Música"},
                    FolderCase{"DoubleAndSingleQuotes", "el \"mejor\" de 'todos'"},
                    FolderCase{"DollarAndSubstitution", "$HOME $(touch ejecutado) ${PATH}"},
                    FolderCase{"Backquotes", "`touch ejecutado`"},
                    FolderCase{"Backslashes", "a\\b\\\\c\\s\\n\\"},
                    FolderCase{"Percent", "100% %f %u %% %"},
                    FolderCase{"EqualsAndSemicolon", "clave=valor; otra=cosa;"},
                    FolderCase{"ShellCharacters", "#no es comentario & | < > * ? ~ ! ( ) [ ] { }"},
                    FolderCase{"BlanksAtTheEnds", " con blancos /y dentro "},
                    FolderCase{"EverythingButPercent", " \"'$`\\=;ñ€𝄞 "},
                    FolderCase{"EverythingTogether", " \"'$`\\%=;ñ€𝄞 "}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::string path;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class DesktopEntryRefuses : public testing::TestWithParam<RefusedCase> {};

// The refusal must be nullopt; an empty string would not compare equal to it.
TEST_P(DesktopEntryRefuses, APathTheFormatCannotCarry) { EXPECT_EQ(DesktopEntryText(GetParam().path), std::nullopt); }

// The literals are split after "\x01" and "\x7f" because the "b" that follows is itself a
// hexadecimal digit and would be taken into the escape. In the first case the line break would
// otherwise give the entry a second Exec line.
INSTANTIATE_TEST_SUITE_P(
    Paths, DesktopEntryRefuses,
    testing::Values(RefusedCase{"LineBreak", "/opt/a\nExec=otro/quelvo-player"},
                    RefusedCase{"CarriageReturn", "/opt/a\rb/quelvo-player"}, RefusedCase{"Tab", "/opt/a\tb/quelvo-player"},
                    RefusedCase{"ControlCharacter", "/opt/a\x01" "b/quelvo-player"},
                    RefusedCase{"Delete", "/opt/a\x7f" "b/quelvo-player"},
                    RefusedCase{"NotUtf8", "/opt/\xff\xfe/quelvo-player"},
                    RefusedCase{"OverlongUtf8", "/opt/\xc0\xaf/quelvo-player"},
                    RefusedCase{"Surrogate", "/opt/\xed\xa0\x80/quelvo-player"},
                    RefusedCase{"CutCharacter", "/opt/a\xc3"}, RefusedCase{"Relative", "opt/quelvo-player"},
                    RefusedCase{"Empty", ""}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Fixes the exact text: the order of the keys, the quotes around a path that needs none, and the
// final line break.
TEST(DesktopEntry, IsThePlainEntryForAPlainPath) {
  EXPECT_EQ(DesktopEntryText("/opt/quelvo/quelvo-player"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Quelvo Player\n"
            "Exec=\"/opt/quelvo/quelvo-player\"\n"
            "Path=/opt/quelvo\n"
            "Icon=/opt/quelvo/quelvo-player.png\n"
            "Terminal=false\n");
}

}  // namespace
