#!/usr/bin/env bash
# Builds and runs every benchmark headless, and writes the figures to bench/RESULTS.md.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh

source scripts/headless.sh
# A machine without a sound card: OpenAL Soft finds no usable device.
no_device_conf="$headless_dir/no-device.conf"
printf '[general]\ndrivers=alsa\n[alsa]\ndevice=nonexistent\n' > "$no_device_conf"

results=bench/RESULTS.md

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
{
    echo "# Benchmark results"
    echo
    echo "Made by \`scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD)."
    echo
    echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc) cores," \
        "$(free -g | awk '/Mem:/ {print $2}') GiB, $(. /etc/os-release && echo "$PRETTY_NAME");" \
        "OpenGL from Mesa's software renderer (llvmpipe) in Xvfb at 1920 x 1080; audio through" \
        "OpenAL Soft's null driver. Absolute times are noisy here; compare figures within a table."
    echo
    echo "Kernel memory monitor (DAMON): $(damon_state)."
    echo
    echo "## Game logic (Google Benchmark, no drawing)"
    echo
    echo '```'
    build/bench/bench_logic --benchmark_report_aggregates_only=true 2>&1 | grep -E '^(Benchmark|[a-zA-Z].*(mean|median|stddev))' || true
    echo '```'
    echo
    echo "## Frames per screen (\`build/bench/frame_bench\`, frame limit off)"
    echo
    echo "Each scene is held for 300 free-running frames and 300 frames with a finish after each"
    echo "drawing step, in blocks alternating with the reference pass (one full-window rectangle"
    echo "with a trivial gradient shader), so the reference is measured on the same machine state."
    echo "As in the game, freed memory is kept in the process and the software renderer has one"
    echo "drawing thread more than there are cores."
    echo
    echo "### As players run the game"
    echo
    build/bench/frame_bench 2> /dev/null
    echo
    echo "### The C library's default memory settings (as the game ran before it kept freed memory)"
    echo
    FRAME_BENCH_LIBC_MEMORY=1 build/bench/frame_bench playing 2> /dev/null
    echo
    echo "### No audio device (OpenAL Soft finds no usable driver), against the null driver"
    echo
    ALSOFT_CONF="$no_device_conf" build/bench/frame_bench "playing, before" 2> /dev/null
    echo
    build/bench/frame_bench "playing, before" 2> /dev/null
    echo
    echo "## Pacing at the cap (\`build/bench/pacing_bench\`, default allocator)"
    echo
    echo "The real frame loop (\`Game::runFrame\`) in a window, each session a fresh process, the"
    echo "two ways interleaved: *new* is the game as it is (frame pacer with the input read after"
    echo "the background, drawing warmed up while loading, overlay in one pass, freed memory kept in"
    echo "the process, one software drawing thread more than there are cores); *old* is the way it"
    echo "ran before them (SFML's frame limit of 60, no warm-up, the overlay as a second pass, the C"
    echo "library's default memory settings, the renderer's own thread count; both start the music"
    echo "on a lower-priority thread of its own). Presses go through XTest at random"
    echo "moments; the round's clocks are moved on to 37.5 s and 75 s. Load is the 1-minute load"
    echo "average before and after the sessions of that row (2 cores)."
    echo
    build/bench/pacing_bench 2> /dev/null
    echo
    echo "## Pacing on a simulated monitor, at the players' sizes (\`build/bench/pacing_bench --monitors 8\`)"
    echo
    echo "The game as it is, each row a fresh process with \`build/bench/libsimulated_monitor.so\`"
    echo "preloaded: every buffer swap returns at the refresh of a screen of that rate that shows the"
    echo "frame, while the swap interval the game set is 1 or more (sync as the game sets it), always"
    echo "(forced on by the driver) or never (forced off); XRandR reports the rate. The first row is"
    echo "Xvfb's own swaps. Each session shows the start screen for 2 s, clicks its button, and plays 8 s"
    echo "with a hit aimed every quarter second (XTest). Intervals are between swap ends, against the"
    echo "pacer's period (1/60 s, or the swap interval's refreshes); on screen for: refreshes from a"
    echo "frame's first refresh to the next frame's (where presents do not wait, the refresh its present"
    echo "tears); a frame keeps its share when it stays for the refreshes per frame on a whole multiple of"
    echo "60 Hz, or for the whole refreshes below or above it elsewhere. Click to screen: press to the end"
    echo "of the swap showing the hit. Each size is an Xvfb screen of that size, the window filling it."
    echo
    for size in 960x540 1920x1080 2560x1440; do
        echo "### ${size/x/ x }, the start of a round (load $(cut -d' ' -f1 /proc/loadavg) before)"
        echo
        xvfb-run -a -s "-screen 0 ${size}x24 -noreset" build/bench/pacing_bench --monitors 8 2> /dev/null
        echo
    done
    echo "### 2560 x 1440, the last stretch of a round, past 75 s (\`--monitors 8 last\`, load $(cut -d' ' -f1 /proc/loadavg) before)"
    echo
    xvfb-run -a -s "-screen 0 2560x1440x24 -noreset" build/bench/pacing_bench --monitors 8 last 2> /dev/null
    echo
    echo "## Frames per screen at 2560 x 1440 (\`build/bench/frame_bench --size 2560x1440\`)"
    echo
    xvfb-run -a -s "-screen 0 2560x1440x24 -noreset" build/bench/frame_bench --size 2560x1440 2> /dev/null
    echo
    echo "## A round played, paused and hidden (\`build/bench/idle_bench\`)"
    echo
    echo "The real game, a fresh process for each state: playing, waiting for the player while"
    echo "another window has the keyboard focus, and with its window unmapped as a window manager"
    echo "minimises it. Processor time from /proc, user and system, over ten seconds."
    echo
    build/bench/idle_bench 2> /dev/null
} > "$results.tmp"
mv "$results.tmp" "$results"
cat "$results"
