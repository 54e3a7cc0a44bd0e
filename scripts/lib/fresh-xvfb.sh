# Sourced by the measuring scripts: starts an Xvfb of 1920 by 1080 on a display number that no
# X server uses now, at NUMBER or after it, on the cores given (a taskset list), and waits for
# its socket. Sets `number` (the display number taken) and `xvfb` (the server's process id).
#   start_fresh_xvfb NUMBER CORES
start_fresh_xvfb() {
  number=$1
  local cores=$2
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  taskset -c "$cores" Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 500); do
    [ -e "/tmp/.X11-unix/X$number" ] && break
    sleep 0.01
  done
}

# The cores of this machine but CORE, as a taskset list.
cores_but() {
  awk -v c="$1" 'BEGIN { n = 0 } /^processor/ { if ($3 != c) { printf "%s%s", (n++ ? "," : ""), $3 } }' /proc/cpuinfo
}
