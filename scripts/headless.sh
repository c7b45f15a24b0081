# Sourced by the test and benchmark commands: a private Xvfb and OpenAL Soft's null driver for
# this shell, both gone when it exits. Sets DISPLAY, ALSOFT_CONF and headless_dir (a scratch folder).
# Exits the shell, saying why, when Xvfb does not start.

headless_dir=$(mktemp -d)
headless_xvfb=""
stop_headless() {
    # Xvfb may have gone already: that is no failure of the run.
    if [[ -n "$headless_xvfb" ]]; then
        kill "$headless_xvfb" 2> /dev/null || true
        wait "$headless_xvfb" 2> /dev/null || true
    fi
    rm -rf "$headless_dir"
}
trap stop_headless EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3> "$headless_dir/display" \
    2> "$headless_dir/xvfb.log" &
headless_xvfb=$!
for _ in $(seq 100); do
    [[ -s "$headless_dir/display" ]] && break
    kill -0 "$headless_xvfb" 2> /dev/null || break
    sleep 0.1
done
if [[ ! -s "$headless_dir/display" ]]; then
    echo "Xvfb did not start within 10 s:" >&2
    cat "$headless_dir/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(cat "$headless_dir/display")"

# No sound card needed: OpenAL Soft mixes into its null device.
printf '[general]\ndrivers=null\n' > "$headless_dir/alsoft.conf"
export ALSOFT_CONF="$headless_dir/alsoft.conf"
