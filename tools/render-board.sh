#!/usr/bin/env bash
# Render the board picture shown in the main window.
#
#   tools/render-board.sh [board.svg [board.jpg]]
#   SCALE=2 tools/render-board.sh        (app/assets/board@2x.jpg)
#
# Defaults: app/assets/board.svg -> app/assets/board.jpg, or board@<SCALE>x.jpg
# for a SCALE other than 1.
#
# The result must be a 600 x 622 colour (3 component) progressive JPEG
# that starts with a JFIF APP0 segment giving a density of 72 x 72 dots
# per inch (the picture the main form's description stores); at SCALE 2
# or 3 the picture for screens of that many device pixels per pixel:
# SCALE times the size, SCALE times the density, and a baseline JPEG
# (one scan, optimised Huffman tables), which decodes in one pass without
# holding every coefficient of the picture: about half the work and
# memory of a progressive one, to the same pixels. The script checks all
# of that on the written file and fails if anything is off, so a broken
# picture never gets committed.
#
# Needs: rsvg-convert (librsvg2-bin) and ImageMagick (magick or convert).
# Environment: SCALE (1, 2 or 3; default 1), QUALITY (default 90),
# MAX_BYTES (default 153600 times SCALE squared).

set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)

die() { echo "render-board: $*" >&2; exit 1; }

scale=${SCALE:-1}
case $scale in
    1) default_out=$root/app/assets/board.jpg ;;
    2|3) default_out=$root/app/assets/board@${scale}x.jpg ;;
    *) die "SCALE is $scale, want 1, 2 or 3" ;;
esac

svg=${1:-$root/app/assets/board.svg}
out=${2:-$default_out}

readonly WIDTH=$(( 600 * scale ))
readonly HEIGHT=$(( 622 * scale ))
readonly DPI=$(( 72 * scale ))
if [ "$scale" -eq 1 ]; then
    interlace=JPEG; want_sof=194; kind="progressive (SOF2)"
else
    interlace=none; want_sof=192; kind="baseline (SOF0)"
fi
quality=${QUALITY:-90}
max_bytes=${MAX_BYTES:-$(( 153600 * scale * scale ))}

command -v rsvg-convert >/dev/null 2>&1 ||
    die "rsvg-convert not found (install librsvg2-bin)"
if command -v magick >/dev/null 2>&1; then
    im=(magick)
elif command -v convert >/dev/null 2>&1; then
    im=(convert)
else
    die "ImageMagick not found (need 'magick' or 'convert')"
fi
[ -f "$svg" ] || die "no such file: $svg"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 1. SVG -> PNG at exactly the picture size, on white (no alpha left over).
rsvg-convert --width="$WIDTH" --height="$HEIGHT" \
    --background-color=white --format=png -o "$tmp/board.png" "$svg"

# 2. PNG -> JPEG (progressive at SCALE 1, else baseline), metadata stripped,
#    JFIF density 72 dpi times SCALE. The same coefficients either way: the
#    baseline picture decodes to the pixels of the progressive one.
#    4:2:0 chroma subsampling keeps the file small; colour space stays sRGB.
"${im[@]}" "$tmp/board.png" -strip -alpha off -colorspace sRGB -type TrueColor \
    -interlace "$interlace" -sampling-factor 2x2,1x1,1x1 -quality "$quality" \
    -units PixelsPerInch -density "$DPI" "$tmp/board.jpg"

# 3. Check the bytes of the result.
check_jpeg() {
    local f=$1 size
    size=$(wc -c <"$f")
    [ "$size" -gt 0 ] || die "empty output"
    [ "$size" -le "$max_bytes" ] ||
        die "JPEG is $size bytes, more than $max_bytes (lower QUALITY?)"

    # the header segments of a stripped JPEG are well inside the first 64 KiB
    local -a b
    read -r -a b <<<"$(od -An -tu1 -v -N 65536 "$f" | tr -s ' \n' '  ')"
    local n=${#b[@]}

    # SOI, then APP0 "JFIF\0" as the very first segment
    [ "${b[0]}" -eq 255 ] && [ "${b[1]}" -eq 216 ] || die "no SOI marker (FFD8)"
    [ "${b[2]}" -eq 255 ] && [ "${b[3]}" -eq 224 ] || die "first segment is not APP0 (FFE0)"
    local id
    id=$(printf '%02x%02x%02x%02x%02x' "${b[6]}" "${b[7]}" "${b[8]}" "${b[9]}" "${b[10]}")
    [ "$id" = "4a46494600" ] || die "APP0 is not a JFIF segment"
    local units=${b[13]}
    local xd=$(( b[14] * 256 + b[15] ))
    local yd=$(( b[16] * 256 + b[17] ))
    [ "$units" -eq 1 ] || die "JFIF density units are $units, want 1 (dots per inch)"
    [ "$xd" -eq "$DPI" ] && [ "$yd" -eq "$DPI" ] ||
        die "JFIF density is ${xd}x${yd}, want ${DPI}x${DPI}"

    # walk the marker segments up to the first scan, find the frame header
    local i=2 m len sof="" h=0 w=0 nc=0
    while [ $(( i + 3 )) -lt "$n" ]; do
        [ "${b[$i]}" -eq 255 ] || die "bad marker at offset $i"
        m=${b[$((i + 1))]}
        if [ "$m" -eq 255 ]; then i=$(( i + 1 )); continue; fi
        len=$(( b[i + 2] * 256 + b[i + 3] ))
        case $m in
            192|193|194|195|197|198|199|201|202|203|205|206|207)
                [ -z "$sof" ] || die "more than one frame header"
                sof=$m
                h=$(( b[i + 5] * 256 + b[i + 6] ))
                w=$(( b[i + 7] * 256 + b[i + 8] ))
                nc=${b[$((i + 9))]}
                ;;
            218) break ;;   # SOS: entropy coded data follows
        esac
        i=$(( i + 2 + len ))
    done
    [ -n "$sof" ] || die "no frame header found"
    [ "$sof" -eq "$want_sof" ] || die "frame is SOF$(( sof - 192 )), want $kind"
    [ "$w" -eq "$WIDTH" ] && [ "$h" -eq "$HEIGHT" ] ||
        die "picture is ${w}x${h}, want ${WIDTH}x${HEIGHT}"
    [ "$nc" -eq 3 ] || die "picture has $nc components, want 3 (colour)"

    # last two bytes: EOI
    local tail
    tail=$(tail -c 2 "$f" | od -An -tx1 | tr -d ' \n')
    [ "$tail" = "ffd9" ] || die "no EOI marker (FFD9) at the end"

    echo "render-board: ${w}x${h}, ${nc} components, $kind," \
         "JFIF ${xd}x${yd} dpi, ${size} bytes"
}

check_jpeg "$tmp/board.jpg"
mkdir -p "$(dirname "$out")"
cp "$tmp/board.jpg" "$out"
echo "render-board: wrote $out"
