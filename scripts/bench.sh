#!/usr/bin/env bash
# Builds and runs every benchmark headless, and writes what holds now to bench/RESULTS.md: one
# table per benchmark at the sizes players play at, each under the command that made it. What
# follows the line "<!-- written by hand -->" in the results (the build before, set beside this
# one; what the earlier runs taught) is kept as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh

source scripts/headless.sh

results=bench/RESULTS.md
kept_marker='<!-- written by hand -->'

# A kernel that samples memory for reclaim (DAMON) slows the X server's copy of a frame after
# each sample; pacing figures depend on it, so the results say whether it ran.
damon_state() {
    local states=(/sys/kernel/mm/damon/admin/kdamonds/*/state) running=()
    for state in "${states[@]}"; do
        [[ -r "$state" && "$(cat "$state")" == on ]] || continue
        local attrs="${state%/state}/contexts/0/monitoring_attrs/intervals/sample_us"
        running+=("on, sampling every $(( $(cat "$attrs" 2> /dev/null || echo 0) / 1000 )) ms")
    done
    if (( ${#running[@]} )); then echo "${running[*]}"; else echo "not running"; fi
}
load() { cut -d' ' -f1 /proc/loadavg; }
# Run under `taskset`, the benchmarks see only the cores given; the results say so.
cores_note() {
    (( $(nproc) == $(nproc --all) )) || echo " (of $(nproc --all), the run pinned to them)"
}
# Runs a command on an Xvfb screen of the size given (W x H), the game's window filling it.
at_size() {
    local size=$1
    shift
    xvfb-run -a -s "-screen 0 ${size}x24 -noreset" "$@" 2> /dev/null
}
{
    echo "# Benchmark results"
    echo
    echo "What holds now: one table per benchmark, at the sizes players play at, each under the"
    echo "command that made it. Made by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'),"
    echo "commit $(git rev-parse --short HEAD)."
    echo
    echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc) cores$(cores_note)," \
        "$(free -g | awk '/Mem:/ {print $2}') GiB, $(. /etc/os-release && echo "$PRETTY_NAME");" \
        "OpenGL from Mesa's software renderer (llvmpipe) in Xvfb; audio through OpenAL Soft's" \
        "null driver. Absolute times are noisy here: compare figures within a table, and runs" \
        "minutes apart move by the spread said below. Kernel memory monitor (DAMON): $(damon_state)."
    echo
    echo "## Game logic (\`build/bench/bench_logic\`, no drawing)"
    echo
    echo "A frame's round logic with and without a spawn, the worst playing frame's logic (840"
    echo "particles, 12 targets), and the frame loop's question whether the window can be seen."
    echo
    echo '```'
    build/bench/bench_logic --benchmark_report_aggregates_only=true 2>&1 |
        grep -E '^(Benchmark|[a-zA-Z].*(mean|median|stddev))' || true
    echo '```'
    echo
    echo "## Frames per screen (\`build/bench/frame_bench\`, frame limit off)"
    echo
    echo "Every screen and phase drawn by the game's own code, each held for 300 free-running"
    echo "frames and 300 frames with a finish after each drawing step, in blocks alternating with a"
    echo "reference pass (one full-window rectangle with a trivial gradient shader), so the reference"
    echo "is measured on the same machine state. As in the game, freed memory is kept in the process"
    echo "and the software renderer has one drawing thread more than there are cores."
    echo
    echo "### 1920 x 1080 (load $(load) before)"
    echo
    build/bench/frame_bench 2> /dev/null
    echo
    echo "### 2560 x 1440 (\`--size 2560x1440\` on a screen of that size, load $(load) before)"
    echo
    at_size 2560x1440 build/bench/frame_bench --size 2560x1440
    echo
    echo "## Pacing at the cap, 1920 x 1080 (\`build/bench/pacing_bench\`)"
    echo
    echo "The real frame loop in the game's window, each session a fresh process, two ways"
    echo "interleaved: *new* is the game as it is (its frame pacer, the input read after the"
    echo "background, drawing warmed up while loading, the overlay in one pass, freed memory kept in"
    echo "the process, one software drawing thread more than there are cores); *old* is the way it"
    echo "ran before them (SFML's frame limit of 60, no warm-up, the overlay as a second pass, the C"
    echo "library's default memory settings, the renderer's own thread count; both start the music"
    echo "on a lower-priority thread of its own). Presses go through XTest at random moments; the"
    echo "round's clocks are moved on to 37.5 s and 75 s. Load is the 1-minute load average before"
    echo "and after the sessions of a row (2 cores)."
    echo
    build/bench/pacing_bench 2> /dev/null
    echo
    echo "## Pacing on a simulated monitor (\`build/bench/pacing_bench --monitors 8\`)"
    echo
    echo "The game as it is, each row a fresh process with \`build/bench/libsimulated_monitor.so\`"
    echo "preloaded: every buffer swap returns at the refresh of a monitor of that rate that shows"
    echo "the frame, while the swap interval the game set is 1 or more (sync as the game sets it),"
    echo "always (forced on by the driver) or never (forced off); XRandR reports the rate. The first"
    echo "row is Xvfb's own swaps. Each session shows the start screen for 2 s, clicks its button,"
    echo "and plays 8 s with a hit aimed every quarter second (XTest). Intervals are between swap"
    echo "ends, against the pacer's period (1/60 s, or the swap interval's refreshes); where the"
    echo "driver forces sync on a monitor of no multiple of 60 Hz the intervals are whole refreshes,"
    echo "so none is within a millisecond of 16.67 by design. On screen for: the refreshes from a"
    echo "frame's first refresh to the next frame's (where presents do not wait, the refresh its"
    echo "present tears); a frame keeps its share when it stays for the refreshes per frame on a"
    echo "whole multiple of 60 Hz, or for the whole refreshes below or above that elsewhere. Click"
    echo "to screen: press to the end of the swap showing the hit (three to six hits a row, so"
    echo "rough). Missed: frames that missed their refresh or, without sync, their time. Each size"
    echo "is an Xvfb screen of that size, the window filling it:"
    echo
    echo '    xvfb-run -a -s "-screen 0 WxHx24 -noreset" build/bench/pacing_bench --monitors 8 [last]'
    echo
    for size in 1920x1080 960x540 2560x1440; do
        echo "### ${size/x/ x }, the start of a round (load $(load) before)"
        echo
        at_size "$size" build/bench/pacing_bench --monitors 8
        echo
    done
    echo "### 2560 x 1440, the last stretch of a round, past 75 s (\`--monitors 8 last\`, load $(load) before)"
    echo
    at_size 2560x1440 build/bench/pacing_bench --monitors 8 last
    echo
    echo "## A round played, paused and hidden (\`build/bench/idle_bench\`)"
    echo
    echo "The real game, a fresh process for each state: playing, waiting for the player while"
    echo "another window has the keyboard focus, and with its window unmapped as a window manager"
    echo "minimises it. Processor time from /proc, user and system, over ten seconds."
    echo
    build/bench/idle_bench 2> /dev/null
    echo
    echo "## Click to sound (\`build/bench/click_sound_bench\`)"
    echo
    echo "From a click on an enemy to its hit's sound out of the sound server, for the real game"
    echo "playing through PulseAudio as on a player's desktop, 200 hits a row: the buffer the game"
    echo "asks for, quiet and beside \`stress-ng --cpu 2\` (\`--busy\`). Another buffer is one option"
    echo "away (\`--buffer 512x2\`, or \`--alsoft-conf FILE\`), another build of the game another"
    echo "(\`--game EXECUTABLE\`); \`--keep FOLDER\` keeps the recording, the hits and the logs."
    echo
    build/bench/click_sound_bench 2> /dev/null || true
    build/bench/click_sound_bench --busy --no-header 2> /dev/null || true
    echo
    echo "$kept_marker"
    if [[ -f "$results" ]] && grep -qxF "$kept_marker" "$results"; then
        sed -n "/^${kept_marker}\$/,\$p" "$results" | tail -n +2
    fi
} > "$results.tmp"
mv "$results.tmp" "$results"
cat "$results"
