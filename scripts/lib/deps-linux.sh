# shellcheck shell=bash
# Linux dependencies of the release build: Xerces-C and wxWidgets (GTK 3),
# static, from Debian's source packages (the host's release, so the same
# sources as the ordinary build), with only what Ostrel uses. They are built,
# like the release itself, inside a Debian 11 root with its GCC 10: what is
# built there runs on glibc 2.31 and GTK 3.24.24 and everything newer. Built
# on the host, the static C++ runtime alone would ask for the host's glibc.
# Sourced by scripts/deps after deps.sh and roots.sh.

deps_linux_suite=bullseye
# The release's build root: the toolchain and the libraries the dependency
# builds compile against (these decide their results, so they are part of
# their keys), then what building Ostrel itself needs on top. A build step
# that needs another tool adds its Debian package to the second list (a new
# list makes a new root, once; the dependency builds stay).
deps_linux_build_packages=(g++ make cmake pkg-config libgtk-3-dev libjpeg-dev
    libpng-dev zlib1g-dev libx11-dev)
# nlohmann-json for ostrel-check, gettext for the catalogues built in,
# OpenSSL's libcrypto (linked statically: Debian 11 has libcrypto 1.1 and
# Debian 12 and newer only 3) for the medium's list of files.
deps_linux_release_packages=(nlohmann-json3-dev gettext libssl-dev)
# On the host: unpacking the sources and making the root.
deps_linux_host_packages=(dpkg-dev mmdebstrap)

# No network accessor and no ICU: the XML library then needs nothing beyond
# the C library (iconv) and starts fast. A grammar named by an http URL
# cannot be loaded.
deps_linux_xerces_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -Dnetwork=OFF -Dtranscoder=gnuiconv -Dmessage-loader=inmemory)

# The core and base libraries only, with the system's image libraries
# (Debian's source has the bundled copies removed), the features the wizard
# uses (wx-features.sh) and the Unix-only ones it needs.
deps_linux_wx_options=(--with-gtk=3 --disable-shared --without-subdirs
    --with-libjpeg=sys --with-libpng=sys --with-zlib=sys --without-libtiff
    --without-expat --without-regex --without-liblzma --without-opengl
    --without-libcurl --without-libnotify --without-sdl --without-libmspack
    --without-libxpm --without-gtkprint --without-gnomevfs --without-nanosvg
    "${deps_wx_features[@]}"
    --enable-xlocale --enable-baseevtloop --enable-epollloop --enable-selectloop
    --enable-arttango)

_deps_linux_build_xerces() {
    local src=$1 prefix=$2 work=$3
    # In a C locale the iconv transcoder falls back to ISO-8859-1 for file
    # names, so a medium path with non-ASCII characters could not be opened;
    # Linux file names are UTF-8, as the ICU build assumes. Patched in a copy.
    cp -a "$src" "$work/source"
    sed -i 's/fLocalCP = "iso-8859-1";    \/\/ fallback locale/fLocalCP = "UTF-8";/' \
        "$work/source/src/xercesc/util/Transcoders/IconvGNU/IconvGNUTransService.cpp"
    [ "$(grep -c 'fLocalCP = "UTF-8";' \
        "$work/source/src/xercesc/util/Transcoders/IconvGNU/IconvGNUTransService.cpp")" = 2 ]
    cmake -S "$work/source" -B "$work/build" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_INSTALL_LIBDIR=lib "${deps_linux_xerces_options[@]}"
    cmake --build "$work/build" --target xerces-c -j "$(deps_jobs)"
    # Only the library's folder: samples and tests are never built.
    cmake --install "$work/build/src"
}

_deps_linux_build_wx() {
    local src=$1 prefix=$2 work=$3
    (cd "$work" && "$src/configure" --prefix="$prefix" "${deps_linux_wx_options[@]}" >&2 &&
        make -j "$(deps_jobs)" >&2 && make install >&2)
}

# Prints the release's build root, made once.
deps_linux_build_root() {
    roots_make release-build "$deps_linux_suite" lean "${deps_linux_build_packages[@]}" \
        "${deps_linux_release_packages[@]}"
}

# deps_linux_in_root ROOT FUNCTION ARGS...: runs one of the builders above
# inside the build root, which sees the cache at the same place.
deps_linux_in_root() {
    local root=$1
    shift
    local code
    code="$(declare -p deps_linux_xerces_options deps_linux_wx_options)
$(declare -f deps_jobs _deps_linux_build_xerces _deps_linux_build_wx)
\"\$@\""
    (cd "$(deps_cache_root)" &&
        roots_run "$root" "$(deps_cache_root)" -- /bin/bash -euo pipefail -c "$code" bash "$@")
}

# Prints the settings scripts/release passes to CMake, one NAME=VALUE a line,
# and last BUILD_ROOT=the root to build in.
deps_target_main() {
    deps_apt_install "${deps_linux_host_packages[@]}"
    local xv wv key xsrc wsrc xprefix wprefix broot
    xv="$(deps_source_version xerces-c libxerces-c-dev)"
    wv="$(deps_source_version wxwidgets3.2 libwxgtk3.2-dev)"
    broot="$(deps_linux_build_root)"
    local toolchain=("$deps_linux_suite" "${deps_linux_build_packages[@]}")

    xsrc="$(deps_source xerces-c "$xv")"
    key="$(deps_key linux "$xv" "${deps_linux_xerces_options[@]}" \
        "$(declare -f _deps_linux_build_xerces)" "${toolchain[@]}")"
    xprefix="$(deps_build linux xerces-c "$key" \
        deps_linux_in_root "$broot" _deps_linux_build_xerces "$xsrc")"

    wsrc="$(deps_source wxwidgets3.2 "$wv")"
    key="$(deps_key linux "$wv" "${deps_linux_wx_options[@]}" \
        "$(declare -f _deps_linux_build_wx)" "${toolchain[@]}")"
    wprefix="$(deps_build linux wxwidgets "$key" \
        deps_linux_in_root "$broot" _deps_linux_build_wx "$wsrc")"

    # CMake's FindXercesC takes the header folder and library by name.
    printf 'XercesC_INCLUDE_DIR=%s\n' "$xprefix/include"
    printf 'XercesC_LIBRARY=%s\n' "$xprefix/lib/libxerces-c.a"
    printf 'wxWidgets_CONFIG_EXECUTABLE=%s\n' "$wprefix/bin/wx-config"
    # The toolkit's translations, from the same source as the library.
    printf 'OSTREL_WX_LOCALE_DIR=%s\n' "$wsrc/locale"
    # libcrypto.a from the root's libssl-dev: no soname the systems differ in.
    printf 'OPENSSL_USE_STATIC_LIBS=TRUE\n'
    printf 'BUILD_ROOT=%s\n' "$broot"
}
