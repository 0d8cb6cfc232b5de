# Sourced by the scripts that start the built program: gives it a home of the test's own, with
# a desktop folder named DESKTOP_NAME, so that its launcher never lands on the machine's
# desktop. Sets `launcher`, where the launcher belongs.
#   usage: use_test_home HOME_FOLDER DESKTOP_NAME
use_test_home() {
  export HOME=$1
  unset XDG_CONFIG_HOME
  mkdir -p "$HOME/.config" "$HOME/$2"
  printf 'XDG_DESKTOP_DIR="$HOME/%s"\n' "$2" >"$HOME/.config/user-dirs.dirs"
  launcher="$HOME/$2/Quelvo Player.desktop"
}
