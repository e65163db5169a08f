# Sourced by the scripts that start the programs: a fresh work folder in
# $work, removed at exit, holding a home, configuration and run-time folder
# of their own, so that nothing a user keeps is read or touched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
