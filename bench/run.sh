#!/usr/bin/env bash
# Times the program against the command-line tools users would otherwise reach for, on
# generated corpora, and prints one table. Nothing here passes or fails on a time.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<EOF
usage: bench/run.sh [--small] [--runs N] [--corpora LIST] [--engine] [--unbroken] [--memory]
                    [--x11] [--a11y] [--corpus-dir DIR] [--build-dir DIR] [--timeout SECONDS]

Builds the benchmarks (CMake preset bench), writes the corpora that are missing (always the same bytes), then for
each corpus, with the page cache warm, times
  wc -l FILE
  rg -o '[A-Za-z0-9._-]*@[A-Za-z0-9._-]*' FILE | sort -u
  the same with sort -u --parallel=N -S 4G, N the cores this process may use
  ours: one scan through the real window, offscreen, from the click on the scan button to
        the idle window with its results box filled and painted
and prints the medians, the ratios ours/wc, ours/rg and ours/rgP (the parallel sort), the
longest time the event loop went unserved during our run and our peak memory (both the worst
of our runs). A table of the threads follows: beside our wall time, the processor time of the
run's thread (the window's) and of the rest of the process (the reader threads of the files
and the answerers of the repeat test), and the run's thread's share of the wall time, the rest
of which it waited. A further table shows what follows the run in the window: the longest gap
from the run's end to the painted window, then "Copy to Clipboard" (its longest gap, and the
peak memory over run and copy).

  --small          corpora of a few MiB, in CORPUS_DIR/small: the whole thing takes seconds
  --runs N         timed runs of each command (default: 5 for wc and rg, 3 for ours, and
                   ours only once when its first run takes over 60 s)
  --corpora LIST   a comma-separated choice of web,dense,noat,long,dump,names,ids,intranet,
                   huge (default: web,dense,noat,long,dump)
  --engine         also run the engine benchmark (engine_bench) on the same corpora, and
                   set its counting pass against wc -l
  --unbroken       also run the engine's whole run (unbroken_run) over two files of 4 GiB
                   [64 MiB] without any line break, made as they are read so no disk holds
                   them: zeros with a few addresses, and random bytes with addresses
  --memory         also the peak memory of the engine's whole run, a process each, over
                   short lines at 10 and 200 MiB [1 and 20] and one line of 16 and 128 MiB
                   [2 and 16]: in neither case may the peak grow with the file or the line
  --x11            run ours on a virtual X display (xvfb-run) instead of offscreen, so that
                   after the copy another program (xclip) reads the whole clipboard: the
                   second table then also shows that paste's time and longest gap, the
                   longest gap while another reads the copy at once (as a clipboard
                   manager does), whether both read exactly the results, and the peak memory
                   includes them; a third table shows Ctrl+End in the box, the peak over
                   all of it as a ratio of the results text, and the next start
  --a11y           with --x11 (which it implies), the desktop's accessibility on, as on most
                   desktops: ours runs in a D-Bus session of its own with an accessibility bus
                   (at-spi2-core), Qt's bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) and a
                   listener that registers for every event, as a screen reader does
                   (bench/window/atspi_listener.py)
  --corpus-dir DIR default: \$QUARNEL_CORPUS_DIR, or ../corpus beside the repository
  --build-dir DIR  default: \$QUARNEL_BENCH_BUILD, or build/bench in the repository
  --timeout S      give up one run of ours after S seconds (default 1800)

Corpora (full size; --small in brackets):
  web    1 GiB [4 MiB] of markup lines of 60-200 bytes, one in 20 with an address, 50,000
         [500] distinct addresses, some pages with CR LF
  dense  200 MiB [4 MiB] mail archive with 1,000,000 [20,000] distinct addresses
  noat   200 MiB [4 MiB] of markup lines without any "@"
  long   one line of 100 MiB [2 MiB] with 100,000 [2,000] distinct addresses
  dump   256 MiB [4 MiB] address dump: CSV rows, To:/Cc: lines, bare lists, 5,500,000
         [80,000] distinct addresses, most of them written once
  names  256 MiB [4 MiB] dump of realistic names (john.smith, jsmith, j.smith, anna12,
         smith.john ...), half at 16 webmail domains, half at 58,000 company domains;
         5,040,000 [78,750] distinct addresses, some ending others at the same domain
  ids    256 MiB [4 MiB] dump of 5,590,000 [87,000] distinct addresses whose local parts end
         in unique ids (anna.k.8f3k2q@...), most written once
  intranet  the ids dump with one line like "Contact: J7QX2M8KLA.admin@intranet" after
         every 1,000 address lines: addresses cut to pieces without "@" at the last dot; its
         other bytes are those of ids, and with both chosen its time and peak memory are
         also shown against those of ids
  huge   2 GiB [16 MiB] dump of the ids kind with 44,700,000 [350,000] distinct addresses,
         whose results text is about 1.3 GB; written once (about a minute), and kept in the
         corpus folder outside the clone like every corpus
Remove a corpus file to have it written again.
EOF
}

small=0
runs=""
corpora="web,dense,noat,long,dump"
engine=0
unbroken=0
memory=0
x11=0
a11y=0
corpus_dir=${QUARNEL_CORPUS_DIR:-$(dirname "$repo")/corpus}
build_dir=${QUARNEL_BENCH_BUILD:-$repo/build/bench}
timeout_s=1800
while [ $# -gt 0 ]; do
  case "$1" in
    --small) small=1 ;;
    --runs) runs=$2; shift ;;
    --corpora) corpora=$2; shift ;;
    --engine) engine=1 ;;
    --unbroken) unbroken=1 ;;
    --memory) memory=1 ;;
    --x11) x11=1 ;;
    --a11y) x11=1 a11y=1 ;;
    --corpus-dir) corpus_dir=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    --timeout) timeout_s=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done

# What the runs need, installed when missing (hyperfine times, ripgrep is the pipeline, and
# libbenchmark-dev builds the engine benchmark).
"$repo/tools/deps.sh" hyperfine ripgrep libbenchmark-dev coreutils >&2

for tool in cmake hyperfine rg wc sort timeout; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed" >&2; exit 2; }
done
our_display=(env QT_QPA_PLATFORM=offscreen)
if [ "$x11" -eq 1 ]; then
  for tool in xvfb-run xclip; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed for --x11" >&2; exit 2; }
  done
  our_display=(xvfb-run -a env QT_QPA_PLATFORM=xcb)
fi
if [ "$a11y" -eq 1 ]; then
  "$repo/tools/deps.sh" at-spi2-core dbus-daemon python3-dbus python3-gi >&2
  # The listener is ended with the session's program, whatever that program's end.
  our_display=(dbus-run-session -- sh -c '
    /usr/bin/python3 "$0" >/dev/null & listener=$!
    sleep 1
    xvfb-run -a env QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
    status=$?
    kill "$listener"
    exit "$status"' "$repo/bench/window/atspi_listener.py")
fi

# Generator arguments per corpus: size and distinct addresses, and the generator's kind where
# it is not the corpus's name.
declare -A size addresses
declare -A kind=([huge]=ids)
if [ "$small" -eq 1 ]; then
  corpus_dir=$corpus_dir/small
  size=([web]=4M [dense]=4M [noat]=4M [long]=2M)
  addresses=([web]=500 [dense]=20000 [noat]=0 [long]=2000)
  size[dump]=4M addresses[dump]=80000
  size[names]=4M addresses[names]=78750
  size[ids]=4M addresses[ids]=87000
  size[intranet]=4M addresses[intranet]=87000
  size[huge]=16M addresses[huge]=350000
  unbroken_size=64M
  memory_files=(short:1 short:20 line:2 line:16)
else
  size=([web]=1G [dense]=200M [noat]=200M [long]=100M)
  addresses=([web]=50000 [dense]=1000000 [noat]=0 [long]=100000)
  size[dump]=256M addresses[dump]=5500000
  size[names]=256M addresses[names]=5040000
  size[ids]=256M addresses[ids]=5590000
  size[intranet]=256M addresses[intranet]=5590000
  size[huge]=2G addresses[huge]=44700000
  unbroken_size=4G
  memory_files=(short:10 short:200 line:16 line:128)
fi
seed=1
wc_runs=${runs:-5}
rg_runs=${runs:-5}
our_runs=${runs:-3}

note() { echo "-- $*" >&2; }

source "$repo/tools/jobs.sh"
note "building in $build_dir"
cmake -S "$repo" --preset bench -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" \
  --target generate_corpus engine_bench unbroken_run peak_memory_run engine_file_run >/dev/null
bin=$build_dir/bench
# The window run needs the window library; without it the table shows the tools alone.
have_window=1
if ! cmake --build "$build_dir" --parallel "$jobs" --target window_run_bench >/dev/null 2>&1; then
  note "window_run_bench does not build here: timing the tools only"
  have_window=0
fi

# A corpus is written again when its arguments or the generator's sources change.
mkdir -p "$corpus_dir"
generator_sources=$(cat "$repo"/bench/corpus/* | sha1sum | cut -c1-12)
ensure_corpus() {
  local name=$1 file=$corpus_dir/$1.txt
  local args=("${kind[$name]:-$name}" "$file" --size "${size[$name]}" --addresses "${addresses[$name]}" --seed "$seed")
  local stamp="${args[*]:2} sources=$generator_sources"
  if [ -f "$file" ] && [ "$(cat "$file.stamp" 2>/dev/null)" = "$stamp" ]; then return; fi
  note "writing $file"
  rm -f "$file.stamp"
  "$bin/generate_corpus" "${args[@]}" >&2
  echo "$stamp" >"$file.stamp"
}

# Median of hyperfine's runs, in seconds; extra arguments go to hyperfine. Its advice on
# short commands and outliers is shown only when it fails.
hyperfine_median() {
  local runs=$1 command=$2 csv log
  shift 2
  csv=$(mktemp) log=$(mktemp)
  if ! hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$csv" -n timed "$@" \
    "$command" >/dev/null 2>"$log"; then
    cat "$log" >&2
    exit 1
  fi
  awk -F, 'NR == 2 { print $4 }' "$csv"
  rm -f "$csv" "$log"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g | tail -1; }
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }

# One run of ours; prints window_run_bench's key=value line, or "timeout".
our_run() {
  local out
  if out=$(timeout "$timeout_s" "${our_display[@]}" "$bin/window_run_bench" "$1" 2>/dev/null); then
    echo "$out"
  elif [ $? -eq 124 ]; then
    echo "timeout"
  else
    echo "run.sh: window_run_bench failed on $1:" >&2
    "${our_display[@]}" "$bin/window_run_bench" "$1" >&2 || true
    exit 1
  fi
}

declare -A res_run_cpu res_cpu
cores=$(nproc)  # the cores this process may use, as our run counts them
declare -A res_wc res_rg res_rgp res_ours res_gap res_gap_end res_rss res_found res_bytes
declare -A res_end_gap res_copy_gap res_copy_ready res_paste res_paste_gap res_pasted res_copy_rss
declare -A res_at_once_gap res_end_key_gap res_ratio res_restart_gap res_restart_pasted
IFS=, read -ra names <<<"$corpora"
for name in "${names[@]}"; do
  [ -n "${size[$name]:-}" ] || { echo "run.sh: no corpus named $name" >&2; exit 2; }
  ensure_corpus "$name"
done

for name in "${names[@]}"; do
  file=$corpus_dir/$name.txt
  qfile=$(printf '%q' "$file")
  res_bytes[$name]=$(stat -c %s "$file")
  cat "$file" >/dev/null  # warm the page cache

  note "$name: wc -l ($wc_runs runs)"
  res_wc[$name]=$(hyperfine_median "$wc_runs" "wc -l $qfile" --shell=none)
  note "$name: rg | sort -u ($rg_runs runs)"
  res_rg[$name]=$(hyperfine_median "$rg_runs" "rg -o '[A-Za-z0-9._-]*@[A-Za-z0-9._-]*' $qfile | sort -u")
  note "$name: rg | sort -u --parallel=$cores -S 4G ($rg_runs runs)"
  res_rgp[$name]=$(hyperfine_median "$rg_runs" "rg -o '[A-Za-z0-9._-]*@[A-Za-z0-9._-]*' $qfile | sort -u --parallel=$cores -S 4G")

  if [ "$have_window" -eq 0 ]; then
    res_ours[$name]=n/a
    continue
  fi
  lines=()
  for ((i = 1; i <= our_runs; i++)); do
    note "$name: ours, run $i of $our_runs"
    line=$(our_run "$file")
    lines+=("$line")
    [ "$line" = timeout ] && break
    if [ "$i" -eq 1 ] && [ -z "$runs" ] && awk -v ms="$(field scan_ms <<<"$line")" 'BEGIN { exit !(ms > 60000) }'; then
      break
    fi
  done
  if [ "${lines[0]}" = timeout ]; then
    res_ours[$name]=timeout
    continue
  fi
  all=$(printf '%s\n' "${lines[@]}" | grep -v '^timeout$')
  res_ours[$name]=$(field scan_ms <<<"$all" | awk '{ print $1 / 1000 }' | median)
  res_run_cpu[$name]=$(field run_cpu_ms <<<"$all" | awk '{ print $1 / 1000 }' | median)
  res_cpu[$name]=$(field cpu_ms <<<"$all" | awk '{ print $1 / 1000 }' | median)
  res_gap[$name]=$(field gap_ms <<<"$all" | maximum)
  worst=$(awk -v g="${res_gap[$name]}" '{ for (i = 1; i <= NF; i++) if ($i == "gap_ms=" g) print }' <<<"$all" | head -1)
  res_gap_end[$name]=$(field gap_end_ms <<<"$worst")
  res_rss[$name]=$(field peak_rss_kib <<<"$all" | maximum)
  res_found[$name]=$(field addresses <<<"$all" | head -1)
  res_end_gap[$name]=$(field end_gap_ms <<<"$all" | maximum)
  res_copy_gap[$name]=$(field copy_gap_ms <<<"$all" | maximum)
  res_copy_ready[$name]=$(field copy_ready_ms <<<"$all" | maximum)
  res_paste[$name]=$(field paste_ms <<<"$all" | maximum)
  res_paste_gap[$name]=$(field paste_gap_ms <<<"$all" | maximum)
  res_at_once_gap[$name]=$(field at_once_paste_gap_ms <<<"$all" | maximum)
  # Both pastes: "exact" only when each read exactly the results.
  res_pasted[$name]=$({ field pasted <<<"$all"; field at_once_pasted <<<"$all"; } | sort -u | paste -sd/)
  res_copy_rss[$name]=$(field copy_rss_kib <<<"$all" | maximum)
  res_end_key_gap[$name]=$(field end_key_gap_ms <<<"$all" | maximum)
  res_ratio[$name]=$(field peak_ratio <<<"$all" | maximum)
  res_restart_gap[$name]=$(field restart_gap_ms <<<"$all" | maximum)
  res_restart_pasted[$name]=$(field restart_pasted <<<"$all" | sort -u | paste -sd/)
done

# Targets for the full corpora: ours/wc, ours/rg, peak MiB (the loop gap target is 50 ms).
declare -A target_wc=([web]=2.5 [dense]=15 [noat]=2.5 [long]=5)
declare -A target_rg=([web]=0.6 [dense]=0.75 [noat]=- [long]=1)
declare -A target_rss=([web]=150 [dense]=500 [noat]=100 [long]=400)
target_wc[dump]=- target_rg[dump]=0.75 target_rss[dump]=1024
target_wc[names]=- target_rg[names]=0.75 target_rss[names]=1024
target_wc[ids]=- target_rg[ids]=0.75 target_rss[ids]=1024
# intranet is held against ids (below); the table shows no target of its own.
target_wc[intranet]=- target_rg[intranet]=- target_rss[intranet]=1024
# huge: at most 1.6 times its results text (about 1.3 GB).
target_wc[huge]=- target_rg[huge]=- target_rss[huge]=2000

echo
echo "commit $(git -C "$repo" rev-parse --short HEAD)$(git -C "$repo" diff --quiet HEAD -- scan window 2>/dev/null || echo ' (engine or window changed since)'), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), LANG=${LANG:-}, LC_ALL=${LC_ALL:-}"
echo "medians of $wc_runs (wc), $rg_runs (rg) and up to $our_runs (ours) runs; loop gap and peak memory: worst run"
echo
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
fmt="%-8s %9s %9s %11s %11s %9s %8s %8s %9s %18s %10s %10s\n"
printf "$fmt" corpus size "wc -l" "rg|sort -u" "rg|sort -P" ours ours/wc ours/rg ours/rgP "loop gap [at]" \
  "peak RSS" addresses
for name in "${names[@]}"; do
  mib=$(awk -v b="${res_bytes[$name]}" 'BEGIN { printf "%.0f MiB", b / 1048576 }')
  wc_s=$(printf '%.3f s' "${res_wc[$name]}")
  rg_s=$(printf '%.3f s' "${res_rg[$name]}")
  rgp_s=$(printf '%.3f s' "${res_rgp[$name]}")
  case "${res_ours[$name]}" in
    timeout) printf "$fmt" "$name" "$mib" "$wc_s" "$rg_s" "$rgp_s" ">${timeout_s}s" - - - - - -; continue ;;
    n/a) printf "$fmt" "$name" "$mib" "$wc_s" "$rg_s" "$rgp_s" n/a - - - - - -; continue ;;
  esac
  ours=${res_ours[$name]}
  printf "$fmt" "$name" "$mib" "$wc_s" "$rg_s" "$rgp_s" "$(printf '%.3f s' "$ours")" \
    "$(ratio "$ours" "${res_wc[$name]}")" "$(ratio "$ours" "${res_rg[$name]}")" \
    "$(ratio "$ours" "${res_rgp[$name]}")" \
    "$(printf '%.0f ms [%.1fs]' "${res_gap[$name]}" "$(awk -v t="${res_gap_end[$name]}" 'BEGIN { print t / 1000 }')")" \
    "$(awk -v k="${res_rss[$name]}" 'BEGIN { printf "%.0f MiB", k / 1024 }')" \
    "${res_found[$name]}"
  if [ "$small" -eq 0 ]; then
    rg_target=${target_rg[$name]}
    [ "$rg_target" = - ] || rg_target="<=$rg_target"
    wc_target=${target_wc[$name]}
    [ "$wc_target" = - ] || wc_target="<=$wc_target"
    printf "$fmt" "" "" "" "" "" target "$wc_target" "$rg_target" "" "<=50 ms" \
      "<=${target_rss[$name]} MiB" ""
  fi
done
echo
echo "loop gap [at]: the longest stretch without the event loop served, and when it ended, counted from the click"

# Where the processor time goes: the run's thread makes every step the window sees; the reader
# threads read, cut lines and find candidates ahead of it, and the answerers answer their
# repeat tests.
echo
fmt_t="%-8s %9s %13s %14s %10s %12s\n"
printf "$fmt_t" corpus ours "run's thread" "others" "both/ours" "run's share"
for name in "${names[@]}"; do
  [ -n "${res_cpu[$name]:-}" ] || continue
  ours=${res_ours[$name]} run_cpu=${res_run_cpu[$name]} cpu=${res_cpu[$name]}
  printf "$fmt_t" "$name" "$(printf '%.3f s' "$ours")" "$(printf '%.3f s' "$run_cpu")" \
    "$(awk -v a="$cpu" -v b="$run_cpu" 'BEGIN { printf "%.3f s", a - b }')" \
    "$(ratio "$cpu" "$ours")" "$(ratio "$run_cpu" "$ours")"
done
echo "processor time, medians: the run's thread, and the rest of the process (the files' reader"
echo "threads and the answerers, beside Qt's few); run's share: the run's thread's time over ours,"
echo "the rest it waited"

# The pieces without "@" may cost next to nothing: intranet against the same bytes without
# them.
if [ -n "${res_ours[intranet]:-}" ] && [ -n "${res_ours[ids]:-}" ]; then
  echo
  case "${res_ours[intranet]}/${res_ours[ids]}" in
    n/a/* | */n/a) ;;
    timeout/timeout) echo "intranet/ids: both runs of ours gave up after ${timeout_s} s" ;;
    timeout/*)
      echo "intranet/ids: time > $(ratio "$timeout_s" "${res_ours[ids]}") (ours gave up after ${timeout_s} s)," \
        "peak memory not known; target <= 1.2 each" ;;
    */timeout) echo "intranet/ids: the ids run of ours gave up after ${timeout_s} s" ;;
    *)
      echo "intranet/ids: time $(ratio "${res_ours[intranet]}" "${res_ours[ids]}")," \
        "peak memory $(ratio "${res_rss[intranet]}" "${res_rss[ids]}");" \
        "rg|sort -u $(ratio "${res_rg[intranet]}" "${res_rg[ids]}"); target <= 1.2 each (ours)" ;;
  esac
fi
echo
fmt_w="%-8s %12s %10s %12s %10s %11s %12s %8s %19s\n"
printf "$fmt_w" corpus "end-of-run" "copy gap" "copy ready" paste "paste gap" "at-once gap" pasted \
  "peak RSS run+copy"
for name in "${names[@]}"; do
  [ -n "${res_copy_gap[$name]:-}" ] || continue
  ms() { case "$1" in -|"") echo - ;; *) printf '%.0f ms' "$1" ;; esac; }
  printf "$fmt_w" "$name" "$(ms "${res_end_gap[$name]}")" "$(ms "${res_copy_gap[$name]}")" \
    "$(ms "${res_copy_ready[$name]}")" "$(ms "${res_paste[$name]}")" "$(ms "${res_paste_gap[$name]}")" \
    "$(ms "${res_at_once_gap[$name]}")" "${res_pasted[$name]}" \
    "$(awk -v k="${res_copy_rss[$name]}" 'BEGIN { printf "%.0f MiB", k / 1024 }')"
  if [ "$small" -eq 0 ] && [ "$name" = dump ]; then
    printf "$fmt_w" "" "<=50 ms" "<=100 ms" "" "" "<=100 ms" "<=100 ms" exact "<=1024 MiB"
  fi
done
echo "end-of-run: longest gap from the run's end to the painted window; copy gap: from \"Copy to"
echo "Clipboard\" until 300 ms after; copy ready: until the clipboard holds the text;"
echo "paste: another program reading the whole clipboard then; at-once gap: the longest gap from"
echo "\"Copy to Clipboard\" while another program reads it at once, as a"
echo "clipboard manager does, after which the copy gap counts (pastes with --x11 only); pasted:"
echo "both pastes; peak RSS over the run, the copy and the pastes; all the worst of our runs"
echo
fmt_k="%-8s %13s %22s %13s %15s\n"
printf "$fmt_k" corpus "Ctrl+End gap" "peak/results text" "restart gap" "pasted after"
for name in "${names[@]}"; do
  [ -n "${res_ratio[$name]:-}" ] || continue
  printf "$fmt_k" "$name" "$(ms "${res_end_key_gap[$name]}")" "${res_ratio[$name]}x" \
    "$(ms "${res_restart_gap[$name]}")" "${res_restart_pasted[$name]}"
done
echo "Ctrl+End gap: the longest gap from Ctrl+End in the results box after the pastes; peak/results"
echo "text: the peak RSS over the run, the copy, the pastes and Ctrl+End over the results text's size;"
echo "restart gap: the longest gap of the next start (over an empty file), which empties the results"
echo "the clipboard holds; pasted after: a paste after it (--x11 only), exact when it read the first"
echo "run's results"

if [ "$engine" -eq 1 ]; then
  echo
  note "engine benchmark"
  "$bin/engine_bench" --corpus_dir="$corpus_dir" \
    --benchmark_filter="/($(tr , '|' <<<"$corpora"))/"
  # The counting pass alone against wc -l, which reads the file once too (target <= 1.2).
  echo
  note "counting pass, $wc_runs runs"
  csv=$(mktemp)
  "$bin/engine_bench" --corpus_dir="$corpus_dir" \
    --benchmark_filter="CountingPass/($(tr , '|' <<<"$corpora"))/" \
    --benchmark_repetitions="$wc_runs" --benchmark_report_aggregates_only=true \
    --benchmark_out="$csv" --benchmark_out_format=csv >/dev/null
  printf "%-8s %14s %9s %16s\n" corpus "counting pass" "wc -l" "counting pass/wc"
  for name in "${names[@]}"; do
    counting_s=$(awk -F, -v n="\"CountingPass/$name/real_time_median\"" \
      '$1 == n { print $3 / 1000 }' "$csv")  # milliseconds in the file
    [ -n "$counting_s" ] || continue
    printf "%-8s %14s %9s %16s\n" "$name" "$(printf '%.3f s' "$counting_s")" \
      "$(printf '%.3f s' "${res_wc[$name]}")" "$(ratio "$counting_s" "${res_wc[$name]}")"
  done
  echo "medians; target <= 1.2"
  rm -f "$csv"
fi

if [ "$unbroken" -eq 1 ]; then
  echo
  fmt_u="%-7s %9s %10s %12s %10s %10s %14s\n"
  printf "$fmt_u" "no LF" size "ours" "making bytes" "peak RSS" addresses "results bytes"
  for kind in zeros random; do
    note "unbroken $kind: ours, $unbroken_size"
    line=$("$bin/unbroken_run" "$kind" --size "$unbroken_size")
    printf "$fmt_u" "$kind" "$(awk -v b="$(field bytes <<<"$line")" 'BEGIN { printf "%.0f MiB", b / 1048576 }')" \
      "$(awk -v m="$(field run_ms <<<"$line")" 'BEGIN { printf "%.3f s", m / 1000 }')" \
      "$(awk -v m="$(field generate_ms <<<"$line")" 'BEGIN { printf "2 x %.3f s", m / 1000 }')" \
      "$(awk -v k="$(field peak_rss_kib <<<"$line")" 'BEGIN { printf "%.0f MiB", k / 1024 }')" \
      "$(field addresses <<<"$line")" "$(field results_bytes <<<"$line")"
  done
  echo "the engine's whole run, both passes, over bytes made as they are read (their making is"
  echo "part of ours); target: peak RSS <= 64 MiB plus the results text"
fi

if [ "$memory" -eq 1 ]; then
  echo
  echo "peak memory of the engine's whole run (counting pass and scan), a process each"
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  for file in "${memory_files[@]}"; do
    kind=${file%%:*} mib=${file#*:}
    name=${kind}_${mib}MiB.txt
    note "memory: writing $name"
    "$bin/peak_memory_run" --write "$kind" "$mib" "$scratch/$name"
    printf '%-18s ' "$name"
    "$bin/peak_memory_run" "$scratch/$name"
    rm -f "$scratch/$name"
  done
fi
