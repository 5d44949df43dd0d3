#!/usr/bin/env bash
# Prints the DOSBox configuration of the tests and scripts/dosbox.sh: a VGA machine, a 386 at a fixed
# speed, no sound, captures (Ctrl+F5) into $1/captures, window of the mode's
# own size (DOSBOX_ASPECT=true and DOSBOX_SCALER=normal3x for a person
# watching). Usage: dosbox-conf.sh WORKDIR [CYCLES]
cat <<CONF
[sdl]
fullscreen=false
output=surface
autolock=false
[dosbox]
machine=svga_s3
memsize=4
captures=$1/captures
[render]
frameskip=0
aspect=${DOSBOX_ASPECT:-false}
scaler=${DOSBOX_SCALER:-none}
[cpu]
core=normal
cputype=386
cycles=fixed ${2:-20000}
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[midi]
mpu401=none
mididevice=none
[dos]
xms=false
ems=false
umb=false
[autoexec]
CONF
