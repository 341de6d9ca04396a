# shellcheck shell=bash
# Windows dependencies, cross-built static with mingw-w64 from Debian's
# source packages: zlib and libjpeg-turbo (Debian's wxWidgets source has its
# bundled copies removed), Xerces-C and wxWidgets (MSW port) with only what
# Ostrel uses. Sourced by scripts/deps after deps.sh.

deps_windows_packages=(dpkg-dev cmake make nasm g++-mingw-w64-x86-64-posix mingw-w64-tools
    nlohmann-json3-dev gettext)

# The cross toolchain is described once, in the file Ostrel's own Windows
# build uses: the CMake builds below take it whole, the others its names.
deps_windows_toolchain_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" &&
    pwd)/mingw-w64-x86_64.cmake"
_deps_windows_names() {
    deps_apt_install cmake
    local line
    while IFS= read -r line; do
        case "$line" in
        OSTREL_MINGW_TRIPLET=*) deps_windows_triplet=${line#*=} ;;
        CMAKE_C_COMPILER=*) deps_windows_cc=${line#*=} ;;
        CMAKE_CXX_COMPILER=*) deps_windows_cxx=${line#*=} ;;
        esac
    done < <(cmake -DTOOLCHAIN="$deps_windows_toolchain_file" \
        -P "$(dirname "$deps_windows_toolchain_file")/toolchain_names.cmake")
    if [ -z "${deps_windows_triplet:-}" ] || [ -z "${deps_windows_cc:-}" ] ||
        [ -z "${deps_windows_cxx:-}" ]; then
        deps_die "no compiler names in $deps_windows_toolchain_file"
    fi
}

deps_windows_jpeg_options=(-DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
    -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON)

# No network accessor; Windows' own transcoder and mutexes; XMLCh as
# char16_t like every other build of ours.
deps_windows_xerces_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -Dnetwork=OFF -Dtranscoder=windows -Dmessage-loader=inmemory -Dmutex-manager=windows
    -Dxmlch-type=char16_t)

# The core and base libraries with JPEG and zlib from the builds above, the
# features the wizard uses (wx-features.sh) and the Windows-only ones it
# needs.
deps_windows_wx_options=(--with-msw --disable-shared --without-subdirs
    --with-libjpeg=sys --with-zlib=sys --without-libpng --without-libtiff
    --without-expat --without-regex --without-liblzma --without-opengl
    --without-libcurl --without-nanosvg
    "${deps_wx_features[@]}"
    --enable-ole --enable-regkey --enable-uxtheme --enable-wxdib --enable-ico_cur)

# zlib's CMake build needs a folder Debian's source drops; its configure
# script builds the static library fine.
_deps_windows_build_zlib() {
    local src=$1 prefix=$2 work=$3
    cp -a "$src/." "$work/"
    (cd "$work" && CHOST=$deps_windows_triplet CC=$deps_windows_cc AR=$deps_windows_triplet-ar \
        RANLIB=$deps_windows_triplet-ranlib ./configure --static --prefix="$prefix" >&2 &&
        make -j "$(deps_jobs)" libz.a >&2 &&
        install -D -m 0644 libz.a "$prefix/lib/libz.a" &&
        install -D -m 0644 zlib.h "$prefix/include/zlib.h" &&
        install -D -m 0644 zconf.h "$prefix/include/zconf.h")
}

_deps_windows_build_jpeg() {
    local src=$1 prefix=$2 work=$3
    # Its own install-folder logic takes a relative folder as relative to
    # the working folder: give absolute ones.
    cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$deps_windows_toolchain_file" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
        -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" "${deps_windows_jpeg_options[@]}" >&2
    cmake --build "$work/build" -j "$(deps_jobs)" >&2
    cmake --install "$work/build" >&2
}

_deps_windows_build_xerces() {
    local src=$1 prefix=$2 work=$3
    cmake -S "$src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$deps_windows_toolchain_file" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        "${deps_windows_xerces_options[@]}" >&2
    cmake --build "$work/build" --target xerces-c -j "$(deps_jobs)" >&2
    # Only the library's folder: samples and tests are never built.
    cmake --install "$work/build/src" >&2
}

_deps_windows_build_wx() {
    local src=$1 zlib=$2 jpeg=$3 prefix=$4 work=$5
    (cd "$work" && "$src/configure" --host=$deps_windows_triplet --build="$(gcc -dumpmachine)" \
        --prefix="$prefix" "${deps_windows_wx_options[@]}" \
        CC=$deps_windows_cc CXX=$deps_windows_cxx \
        CPPFLAGS="-I$zlib/include -I$jpeg/include" LDFLAGS="-L$zlib/lib -L$jpeg/lib" >&2 &&
        make -j "$(deps_jobs)" >&2 && make install >&2)
}

# nlohmann-json is headers alone, the same on every system: Debian's
# installed copy, in a prefix of its own so that the cross build sees
# nothing else of /usr.
_deps_windows_build_json() {
    local prefix=$1
    mkdir -p "$prefix/include" "$prefix/share/cmake"
    cp -a /usr/include/nlohmann "$prefix/include/"
    cp -a /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
}

# Prints the settings scripts/build-windows passes to CMake, one NAME=VALUE
# a line.
deps_target_main() {
    deps_apt_install "${deps_windows_packages[@]}"
    _deps_windows_names
    local zv jv xv wv compiler toolchain key
    zv="$(deps_source_version zlib zlib1g)"
    jv="$(deps_source_version libjpeg-turbo libjpeg62-turbo)"
    xv="$(deps_source_version xerces-c libxerces-c-dev)"
    wv="$(deps_source_version wxwidgets3.2 libwxgtk3.2-dev)"
    compiler="$($deps_windows_cxx --version | head -n 1)"
    toolchain="$(cat "$deps_windows_toolchain_file")"

    local zsrc jsrc xsrc wsrc zprefix jprefix xprefix wprefix
    zsrc="$(deps_source zlib "$zv")"
    key="$(deps_key windows "$compiler" "$zv" "$(declare -f _deps_windows_build_zlib)")"
    zprefix="$(deps_build windows zlib "$key" _deps_windows_build_zlib "$zsrc")"

    jsrc="$(deps_source libjpeg-turbo "$jv")"
    key="$(deps_key windows "$compiler" "$toolchain" "$jv" "${deps_windows_jpeg_options[@]}" \
        "$(declare -f _deps_windows_build_jpeg)")"
    jprefix="$(deps_build windows libjpeg-turbo "$key" _deps_windows_build_jpeg "$jsrc")"

    xsrc="$(deps_source xerces-c "$xv")"
    key="$(deps_key windows "$compiler" "$toolchain" "$xv" "${deps_windows_xerces_options[@]}" \
        "$(declare -f _deps_windows_build_xerces)")"
    xprefix="$(deps_build windows xerces-c "$key" _deps_windows_build_xerces "$xsrc")"

    wsrc="$(deps_source wxwidgets3.2 "$wv")"
    key="$(deps_key windows "$compiler" "$wv" "$zprefix" "$jprefix" \
        "${deps_windows_wx_options[@]}" "$(declare -f _deps_windows_build_wx)")"
    wprefix="$(deps_build windows wxwidgets "$key" _deps_windows_build_wx "$wsrc" \
        "$zprefix" "$jprefix")"

    local nv nprefix
    nv="$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
    key="$(deps_key windows "$nv" "$(declare -f _deps_windows_build_json)")"
    nprefix="$(deps_build windows nlohmann-json "$key" _deps_windows_build_json)"

    printf 'OSTREL_WINDOWS_PREFIX=%s\n' "$xprefix;$wprefix;$jprefix;$zprefix;$nprefix"
    printf 'XercesC_DIR=%s\n' "$xprefix/cmake"
    printf 'wxWidgets_CONFIG_EXECUTABLE=%s\n' "$wprefix/bin/wx-config"
    # The toolkit's translations, from the same source as the library.
    printf 'OSTREL_WX_LOCALE_DIR=%s\n' "$wsrc/locale"
}
