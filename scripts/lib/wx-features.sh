# shellcheck shell=bash
# The wxWidgets features the wizard uses, for both static builds of it: every
# other source file compiles to nothing, which roughly halves the build.
# Sourced by scripts/deps. (configure leaves the folder dialog out without the
# tree control; its filter list needs the choice control and the file
# dialog's default wildcard, which needs the file control; the file dialog's
# customisation needs the radio button; the box with a check box and details
# needs the collapsible pane.)
deps_wx_features=(--disable-all-features
    --enable-unicode --enable-threads --enable-intl
    --enable-exceptions --enable-log --enable-loggui --enable-logwin
    --enable-logdialog --enable-file --enable-ffile --enable-textbuf
    --enable-textfile --enable-streams --enable-filesystem --enable-datetime
    --enable-dynlib --enable-dynamicloader --enable-stdpaths --enable-stopwatch
    --enable-timer --enable-longlong --enable-any --enable-variant
    --enable-cmdline --enable-fontmap --enable-fontenum
    --enable-sysoptions --enable-geometry --enable-config --enable-mimetype
    --enable-controls --enable-button --enable-bmpbutton --enable-stattext
    --enable-statbmp --enable-statline --enable-statbox --enable-textctrl
    --enable-checkbox --enable-choice --enable-radiobtn --enable-gauge --enable-listctrl
    --enable-imaglist --enable-treectrl
    --enable-scrollbar --enable-popupwin --enable-markup --enable-msgdlg
    --enable-richmsgdlg --enable-collpane
    --enable-dirdlg --enable-filedlg --enable-filectrl --enable-progressdlg
    --enable-wizarddlg --enable-commondlg --enable-busyinfo --enable-image
    --enable-accel --enable-menus --enable-menubar --enable-tooltips
    --enable-validators --enable-mousewheel --enable-caret --enable-clipboard
    --enable-dataobj --enable-dnd --enable-display --enable-graphics_ctx
    --enable-artstd --enable-dccache --enable-palette
    --enable-dragimage --enable-xpm)
