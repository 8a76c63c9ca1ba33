# The files that `cmake --install` puts under the prefix, relative to it, for
# the application id $1. Sourced by install_test.sh and scripts/package.sh.
zorvik_installed_files() {
    local id=$1 size
    printf '%s\n' bin/zorvik bin/zorvik-batch lib/zorvik/libzorvik_gui.so \
        "share/applications/$id.desktop" \
        "share/metainfo/$id.metainfo.xml" \
        "share/icons/hicolor/scalable/apps/$id.svg" \
        share/man/man1/zorvik.1 share/man/man1/zorvik-batch.1 \
        share/bash-completion/completions/zorvik-batch \
        share/kio/servicemenus/zorvik-web-copies.desktop \
        share/nemo/actions/zorvik-web-copies.nemo_action \
        share/nautilus-python/extensions/zorvik-web-copies.py \
        share/zorvik/thunar-uca.xml \
        share/doc/zorvik/LICENSE
    for size in 48 128 256; do
        echo "share/icons/hicolor/${size}x$size/apps/$id.png"
    done
}
