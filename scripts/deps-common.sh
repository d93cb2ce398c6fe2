# shellcheck shell=bash
# shellcheck disable=SC2034  # what DepsOpen sets is for the scripts that source this one
# What the dependency builds (build-windows-deps.sh, build-web-deps.sh, build-fuzz-deps.sh)
# share: their opening, a prefix built once into a cache under a lock, and Debian source
# packages fetched through a private apt state under the build's work folder, never touching
# /etc/apt. Sourced, never run. Each helper takes the folders it acts in; failures say so on
# stderr and return non-zero.
# A cache holds prefix/ (the result, with its .stamp), lock, and while building work/ (the
# build and its log, kept when it fails) with work/stage/ (the prefix to be).

# DepsOpen NAME OVERRIDE ARGS...: a dependency build's opening: its messages named NAME (Say,
# and Die, which ends the build), its command line ARGS ([--rebuild]: in `rebuild`, 0 or 1)
# and its cache (DepsCache NAME OVERRIDE: in `cache`, its result in `prefix`).
DepsOpen() {
    deps_name=$1
    rebuild=0
    case "${3:-}" in
        "") ;;
        --rebuild) rebuild=1 ;;
        *) echo "usage: $0 [--rebuild]" >&2; exit 2 ;;
    esac
    cache=$(DepsCache "$1" "$2")
    prefix=$cache/prefix
}
Say() { echo "$deps_name: $*" >&2; }
Die() { Say "error: $*"; exit 1; }

# DepsNeed TOOL...: every TOOL on the PATH, or the build ends naming the first missing.
DepsNeed() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || Die "'$tool' is missing; run scripts/setup.sh first"
    done
}

# DepsCache NAME OVERRIDE: the cache folder: OVERRIDE if set, else tollenvarine/NAME in the
# user's cache folder (the home directory's .cache when XDG_CACHE_HOME is unset).
DepsCache() {
    local home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
    echo "${2:-${XDG_CACHE_HOME:-$home/.cache}/tollenvarine/$1}"
}

# DepsStamp SCRIPT TOOLS: what a prefix is made by: SCRIPT and this file (their hash) and TOOLS
# (the toolchain's versions); a change to any of them rebuilds it.
DepsStamp() { echo "$(cat "$1" "${BASH_SOURCE[0]}" | sha256sum | cut -c1-16) $2"; }

# PrefixCurrent CACHE STAMP REBUILD: whether CACHE/prefix was made by STAMP and REBUILD is 0.
PrefixCurrent() {
    [ "$3" = 0 ] && [ -f "$1/prefix/.stamp" ] && [ "$(cat "$1/prefix/.stamp")" = "$2" ]
}

# NeedsBuild CACHE STAMP REBUILD: false when the prefix is current. Otherwise true, holding
# CACHE's lock (descriptor 9) until the script ends, so that two CI jobs starting together
# build once: the second, let in after the first, finds its prefix current.
NeedsBuild() {
    PrefixCurrent "$@" && return 1
    mkdir -p "$1"
    exec 9> "$1/lock"
    flock 9
    ! PrefixCurrent "$@"
}

# InstallPrefix CACHE STAMP: stamps CACHE/work/stage, puts it in place of CACHE/prefix and
# drops the rest of the work.
InstallPrefix() {
    echo "$2" > "$1/work/stage/.stamp"
    rm -rf "$1/prefix"
    mv "$1/work/stage" "$1/prefix"
    rm -rf "$1/work"
}

# SourceApt WORK COMMAND ARGS...: apt-get or apt-cache on the private state under WORK/apt.
SourceApt() {
    local work=$1 command=$2
    shift 2
    "$command" -q -o "Dir::Etc::SourceList=/dev/null" \
        -o "Dir::Etc::SourceParts=$work/apt/sources.list.d" \
        -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" "$@"
}

# PrepareSources WORK LOG: writes deb-src twins of the system's deb entries for this release's
# suites, in both list formats, and fetches their indices.
PrepareSources() {
    local work=$1 log=$2 codename list sources
    mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" \
        "$work/apt/cache/archives/partial" "$work/src"
    codename=$( (. /etc/os-release && echo "${VERSION_CODENAME:-}") )
    echo "deb-src: deriving entries for '${codename:-any}' suites" >&2
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        awk -v code="$codename" '
            $1 == "deb" {
                i = 2
                if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                suite = $(i + 1)
                if (code != "" && suite != code && index(suite, code "-") != 1) next
                sub(/^[ \t]*deb[ \t]/, "deb-src "); print
            }' "$list"
    done > "$work/apt/sources.list.d/src.list"
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -f "$sources" ] || continue
        awk -v code="$codename" '
            function Flush(   i, k, n, kept, s) {
                if (count > 0 && val["types"] ~ /(^|[ \t])deb([ \t]|$)/ &&
                    tolower(val["enabled"]) !~ /no/) {
                    n = split(val["suites"], s, /[ \t]+/)
                    kept = ""
                    for (k = 1; k <= n; k++)
                        if (s[k] != "" &&
                            (code == "" || s[k] == code || index(s[k], code "-") == 1))
                            kept = kept " " s[k]
                    if (kept != "") {
                        print "Types: deb-src"
                        print "Suites:" kept
                        for (i = 1; i <= count; i++)
                            if (order[i] !~ /^(types|suites|architectures|enabled)$/)
                                print name[order[i]] ":" val[order[i]]
                        print ""
                    }
                }
                count = 0; cur = ""; delete val; delete name; delete order
            }
            /^#/ { next }
            /^[ \t]*$/ { Flush(); next }
            /^[ \t]/ { if (cur != "") val[cur] = val[cur] "\n" $0; next }
            {
                c = index($0, ":"); if (c == 0) next
                cur = tolower(substr($0, 1, c - 1))
                name[cur] = substr($0, 1, c - 1); val[cur] = substr($0, c + 1); order[++count] = cur
            }
            END { Flush() }' "$sources"
    done > "$work/apt/sources.list.d/src.sources"
    if ! [ -s "$work/apt/sources.list.d/src.list" ] &&
       ! [ -s "$work/apt/sources.list.d/src.sources" ]; then
        echo "deb-src: error: no Debian 'deb' entries found in /etc/apt/sources.list*" >&2
        return 1
    fi
    echo "deb-src: fetching source indices" >&2
    if ! SourceApt "$work" apt-get update --error-on=any >> "$log" 2>&1; then
        echo "deb-src: error: could not fetch the source indices" >&2
        return 1
    fi
}

# DscFiles DSC: the files a .dsc lists, one a line.
DscFiles() { awk '/^Files:/ {on = 1; next} /^[^ ]/ {on = 0} on && $3 != "" {print $3}' "$1"; }

# SourceComplete DSC: whether every file DSC lists, but perhaps its upstream signature, is
# beside it.
SourceComplete() {
    local dir file
    dir=$(dirname "$1")
    while read -r file; do
        [ -f "$dir/$file" ] || [[ "$file" == *.asc ]] || return 1
    done < <(DscFiles "$1")
}

# FetchSource WORK LOG PACKAGE: downloads PACKAGE's source into WORK/src and unpacks it
# (Debian patches applied) into WORK/src/PACKAGE; prints that folder.
# Some mirrors lack the upstream signature (.asc) that the .dsc lists; apt has already checked
# every other file against the signed index, so an unsigned copy of the .dsc without it will do.
# A mirror may lack the newest version's files (a security update's, say): the versions
# the indices list are tried from the newest down, until one has every file but perhaps
# its upstream signature.
FetchSource() {
    local work=$1 log=$2 pkg=$3 dsc="" version
    for version in $(SourceApt "$work" apt-cache showsrc "$pkg" 2> /dev/null \
                         | sed -n 's/^Version: //p' | sort -Vru); do
        (cd "$work/src" && SourceApt "$work" apt-get source --download-only "$pkg=$version") \
            >> "$log" 2>&1 || true
        dsc="$work/src/${pkg}_${version#*:}.dsc"
        [ -f "$dsc" ] && SourceComplete "$dsc" && break
        dsc=""
    done
    if [ -z "$dsc" ]; then
        echo "deb-src: error: could not download the source of $pkg" >&2
        return 1
    fi
    local unsigned=0 file
    while read -r file; do
        [ -f "$work/src/$file" ] || unsigned=1   # only an .asc may be missing here
    done < <(DscFiles "$dsc")
    if [ $unsigned = 1 ]; then
        awk '/^-----BEGIN PGP SIGNED MESSAGE-----/ {skip = 1; next}
             skip && /^$/ {skip = 0; next}
             skip {next}
             /^-----BEGIN PGP SIGNATURE-----/ {exit}
             /\.asc$/ && /^ / {next}
             {print}' "$dsc" > "$dsc.unsigned"
        dsc=$dsc.unsigned
    fi
    dpkg-source -x "$dsc" "$work/src/$pkg" >> "$log" 2>&1
    echo "$work/src/$pkg"
}

# SaveSource WORK PACKAGE VERSION DEST: copies the source files of PACKAGE at VERSION, as
# downloaded into WORK/src, to DEST (what a user of a library under the LGPL may ask for).
SaveSource() {
    local work=$1 pkg=$2 version=$3 dest=$4 dsc file
    dsc="${pkg}_${version#*:}.dsc"
    mkdir -p "$dest"
    for file in $(DscFiles "$work/src/$dsc") "$dsc"; do
        if [ -f "$work/src/$file" ]; then cp "$work/src/$file" "$dest/"; fi
    done
}
