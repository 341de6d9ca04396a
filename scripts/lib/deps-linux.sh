# shellcheck shell=bash
# Linux dependencies of the release build: Xerces-C and wxWidgets (GTK 3),
# static, from Debian's source packages, with only what Ostrel uses.
# Sourced by scripts/deps after deps.sh.

deps_linux_packages=(dpkg-dev cmake pkg-config build-essential libgtk-3-dev gettext
    libjpeg-dev libpng-dev zlib1g-dev libx11-dev)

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

# Prints the settings scripts/release passes to CMake, one NAME=VALUE a line.
deps_target_main() {
    deps_apt_install "${deps_linux_packages[@]}"
    local xv wv key xsrc wsrc xprefix wprefix
    xv="$(deps_source_version xerces-c libxerces-c-dev)"
    wv="$(deps_source_version wxwidgets3.2 libwxgtk3.2-dev)"

    xsrc="$(deps_source xerces-c "$xv")"
    key="$(deps_key linux "$xv" "${deps_linux_xerces_options[@]}" \
        "$(declare -f _deps_linux_build_xerces)")"
    xprefix="$(deps_build linux xerces-c "$key" _deps_linux_build_xerces "$xsrc")"

    wsrc="$(deps_source wxwidgets3.2 "$wv")"
    key="$(deps_key linux "$wv" "${deps_linux_wx_options[@]}" \
        "$(declare -f _deps_linux_build_wx)")"
    wprefix="$(deps_build linux wxwidgets "$key" _deps_linux_build_wx "$wsrc")"

    # CMake's FindXercesC takes the header folder and library by name.
    printf 'XercesC_INCLUDE_DIR=%s\n' "$xprefix/include"
    printf 'XercesC_LIBRARY=%s\n' "$xprefix/lib/libxerces-c.a"
    printf 'wxWidgets_CONFIG_EXECUTABLE=%s\n' "$wprefix/bin/wx-config"
    # The toolkit's translations, from the same source as the library.
    printf 'OSTREL_WX_LOCALE_DIR=%s\n' "$wsrc/locale"
}
