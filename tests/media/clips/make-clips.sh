#!/usr/bin/env bash
# Makes the media tests' clips in this folder: four seconds of ffmpeg's colour test pattern
# (160 × 90, 15 frames a second) with a 440 Hz tone, in the formats the pages of the web use.
# Needs ffmpeg from Debian 12 (`apt-get install --no-install-recommends ffmpeg`: libx264, its own
# AAC encoder, libvpx, libopus); neither building nor testing the program needs it, the clips are
# part of the repository. Run again only to change them.
set -euo pipefail
cd "$(dirname "$0")"

pattern=(-hide_banner -loglevel error -y
         -f lavfi -i "testsrc2=size=160x90:rate=15" -f lavfi -i "sine=frequency=440:sample_rate=44100"
         -t 4 -map_metadata -1 -fflags +bitexact)
# H.264 Main profile, level 3.0, and AAC-LC: the codecs "avc1.4D401E, mp4a.40.2". No B-frames, so
# that the first picture is at time 0 and a media source has no gap at the start; one key frame a
# second, so that the fragmented file has one fragment a second.
h264_aac=(-c:v libx264 -profile:v main -level:v 3.0 -pix_fmt yuv420p -crf 35 -g 15 -bf 0 -sc_threshold 0
          -c:a aac -b:a 32k -ac 1)

# A whole file for <video src>, its index first.
ffmpeg "${pattern[@]}" "${h264_aac[@]}" -movflags +faststart h264-aac.mp4
# The same in fragments, as streaming players append them to a media source: an initialization
# segment (ftyp, moov) and one media segment (moof, mdat) a second.
ffmpeg "${pattern[@]}" "${h264_aac[@]}" -movflags frag_keyframe+empty_moov+default_base_moof h264-aac-fragmented.mp4
# VP9 and Opus in WebM.
ffmpeg "${pattern[@]}" -c:v libvpx-vp9 -crf 45 -b:v 0 -g 15 -deadline good -cpu-used 4 \
       -c:a libopus -b:a 24k -ac 1 -ar 48000 vp9-opus.webm

# A minute of one still picture of the pattern with the tone, VP9 and Opus in WebM: a video that
# plays on for as long as a test needs it, small all the same.
ffmpeg "${pattern[@]}" -t 60 -vf "trim=end_frame=1,loop=loop=-1:size=1,setpts=N/15/TB" \
       -c:v libvpx-vp9 -crf 45 -b:v 0 -g 150 -deadline good -cpu-used 4 \
       -c:a libopus -b:a 6k -ac 1 -ar 48000 vp9-opus-minute.webm

# A video track in H.266 (VVC), which no decoder of Debian 12 handles (neither GStreamer 1.22 nor
# libavcodec 59 decode it). Debian 12 has no free VVC encoder either: the clip is the pattern's
# H.264 pictures (two seconds, no sound) whose sample entry says VVC ("vvc1", "vvcC" for "avc1",
# "avcC"). To the machine it is a VVC track: found, never decoded.
ffmpeg "${pattern[@]}" -t 2 -an -c:v libx264 -profile:v main -level:v 3.0 -pix_fmt yuv420p -crf 35 -g 15 -bf 0 \
       -movflags +faststart vvc.h264.mp4
python3 - <<'PY'
from pathlib import Path
data = Path("vvc.h264.mp4").read_bytes()
entry = data.index(b"stsd")
Path("vvc.mp4").write_bytes(data[:entry] + data[entry:].replace(b"avc1", b"vvc1", 1).replace(b"avcC", b"vvcC", 1))
PY
rm vvc.h264.mp4
