#!/bin/sh
# A serial line for the Wine tests of the Colorado console: a pseudo-
# terminal pair made by socat, one end behind a Wine COM port (a link in
# the prefix's dosdevices folder), the console simulator on the other.
#   colo_line.sh start DIR COMLINK PYTHON COLOSIM SCENARIO [--fault F]...
#   colo_line.sh stop DIR COMLINK
# start returns at once; the simulator makes DIR/ready once it listens and
# logs what it receives to DIR/received.txt.
set -u
what=$1 dir=$2 link=$3
if [ "$what" = stop ]; then
    for f in "$dir/sim.pid" "$dir/holder.pid" "$dir/socat.pid"; do
        [ -f "$f" ] && kill "$(cat "$f")" 2>/dev/null
    done
    rm -f "$link"
    exit 0
fi
python=$4 colosim=$5 scenario=$6
shift 6
socat pty,raw,echo=0,link="$dir/com" pty,raw,echo=0,link="$dir/sim" </dev/null >/dev/null 2>&1 &
echo $! > "$dir/socat.pid"
while [ ! -e "$dir/com" ] || [ ! -e "$dir/sim" ]; do
    kill -0 "$(cat "$dir/socat.pid")" 2>/dev/null || exit 1
    sleep 0.05
done
# The port's end becomes the controlling terminal of a session of its own,
# so that no other process (Wine's server opens the port) takes it as its
# terminal and is hung up when the pair closes.
setsid sh -c 'exec sleep 100000 <"$0"' "$dir/com" </dev/null >/dev/null 2>&1 &
echo $! > "$dir/holder.pid"
ln -sfn "$dir/com" "$link"
"$python" "$colosim" --line "$dir/sim" --scenario "$scenario" --log "$dir/received.txt" \
    --ready "$dir/ready" "$@" </dev/null >/dev/null 2>&1 &
echo $! > "$dir/sim.pid"
